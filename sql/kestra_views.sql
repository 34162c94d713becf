-- Reporting views of the preliminary review database ("currentbp" only). The client lists
-- every view of schema exante whose name begins "kestra_" and exports each one whole.

SET client_min_messages = warning;

-- Measures with their classification names, as the reporting system lists them.
CREATE VIEW exante.kestra_measures AS
SELECT m."MeasureID", m."Version", m."Description", m."PA", m."Status", m."MeasType", m."EnImpCalcType",
       m."UseCatName" AS "UseCategory", m."UseSubCatName" AS "UseSubCategory",
       m."TechGroupName" AS "TechGroup", m."TechTypeName" AS "TechType",
       m."StartDate", m."ExpiryDate"
FROM meas."MeasureExt" m
WHERE m."Index" <> 0;

-- Value lists the reporting system validates submissions against.
CREATE VIEW exante.kestra_delivery_types AS
SELECT "DeliveryType" AS "Code", "DeliveryTypeDesc" AS "Description"
FROM spt."DeliveryType";

CREATE VIEW exante.kestra_application_types AS
SELECT "MeasAppType" AS "Code", "MeasAppTypeDesc" AS "Description"
FROM spt."MeasAppType";

-- Catalog records with the number of applicability rows of their default impact set.
CREATE VIEW exante.kestra_catalog_summary AS
SELECT i."ImplementationID", i."PA", i."MeasureID", i."MeasureVersion", i."DelivType", i."MeasAppType",
       i."Status", i."CEVStatus",
       (SELECT count(*) FROM exante."EnergyImpact" e
        WHERE e."EnergyImpactID" = m."EnergyImpactID" AND e."Flag" > 0) AS "ImpactRows"
FROM exante."Implementation" i
LEFT JOIN exante."Measure" m ON m."MeasureID" = i."MeasureID" AND m."Version" = i."MeasureVersion";
