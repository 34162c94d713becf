-- Deterministic demo data for one database (run after schema.sql).
-- psql variables:
--   scale       1 = small (about 100,000 impact rows), 10 = about 1,000,000 impact rows
--   dbname      exante or currentbp; currentbp also holds proposed data and review columns
--   writer_user, proxy_user: demo reviewers, authors of the demo comments (roles.sql)
-- Same inputs give the same rows: values come from arithmetic on generate_series and from
-- hashes of the row keys, never from random() or the clock, and floating sums are taken in
-- numeric so their order does not matter.

SET client_min_messages = warning;
SET max_parallel_workers_per_gather = 0;
-- The statements are short; compiling them would cost more than running them.
SET jit = off;

-- A number in [0, 1) derived from a text; the same text always gives the same number.
CREATE FUNCTION pg_temp.h(t text) RETURNS double precision
    LANGUAGE sql IMMUTABLE STRICT
    AS $$ SELECT (abs(hashtext(t)::bigint) % 1000003) / 1000003.0::double precision $$;

-- Rounds to d decimals in floating point, ties to even; much cheaper than numeric over a
-- million rows. Not STRICT, like sig3, so that the planner inlines them.
CREATE FUNCTION pg_temp.rnd(x double precision, d integer) RETURNS double precision
    LANGUAGE sql IMMUTABLE
    AS $$ SELECT round(x * 10::double precision ^ d) / 10::double precision ^ d $$;

-- Rounds to three significant digits, as the client writes the measure impact table.
CREATE FUNCTION pg_temp.sig3(x double precision) RETURNS double precision
    LANGUAGE sql IMMUTABLE
    AS $$ SELECT CASE WHEN x = 0 THEN 0::double precision
                      WHEN abs(x) < 100 THEN round(x * 10::double precision ^ (2 - floor(log(abs(x)))))
                                             / 10::double precision ^ (2 - floor(log(abs(x))))
                      ELSE round(x / 10::double precision ^ (floor(log(abs(x))) - 2))
                           * 10::double precision ^ (floor(log(abs(x))) - 2) END $$;

CREATE TEMP TABLE settings AS
SELECT greatest(:scale::integer, 1) AS scale, :'dbname'::text AS dbname, :'dbname' = 'currentbp' AS review;

-- ================================================================ program support

INSERT INTO spt."rezavavev" ("version", "index", "compindex", "updateURL", "comment") VALUES
    ('2.2.0', 1, 1, 'https://example.org/vanto/download/VANTO-2.2.0.zip', 'First release for the 2016 data layout'),
    ('2.3.1', 2, 1, 'https://example.org/vanto/download/VANTO-2.3.1.zip', 'Cost-effectiveness window'),
    ('2.4.0', 3, 2, 'https://example.org/vanto/download/VANTO-2.4.0.zip', 'Layout with review columns and interactive-effects tables'),
    ('2.4.5', 4, 2, 'https://example.org/vanto/download/VANTO-2.4.5.zip', 'Cross-measure weights'),
    ('2.4.7', 5, 2, 'https://example.org/vanto/download/VANTO-2.4.7.zip', 'Current release');

INSERT INTO spt."ProgramOptions" ("Option", "Enabled", "comment", "desc", "dbname")
SELECT o, true, c, d, (SELECT dbname FROM settings)
FROM (VALUES
    ('AddMeasure', 'Create New Scaled Measure commands', 'Allows new scaled measures to be created from existing ones'),
    ('ScreenOptionsIM', 'Inter-Measure Wts tab', 'Shows the inter-measure weights tab'),
    ('ScreenOptionsXM', 'Cross-Measure Wts tab', 'Shows the cross-measure weights tab'),
    ('ScreenOptionsImp', 'Measure Catalog tab', 'Shows the measure catalog tab'),
    ('ScreenOptionsCom', 'Comments tab', 'Shows the comments tab and enables reviewer comments'),
    ('ScreenOptionsCost', 'Technology Costs tab', 'Shows the technology costs tab'),
    ('ScreenOptionsTT', 'Technology table icon', 'Shows the technology table window icon')
) AS v (o, c, d);

INSERT INTO spt."PA" ("PA", "Name", "PADesc") VALUES
    ('PGE', 'Pacific Grid Energy', 'Northern and central investor-owned electric and gas utility'),
    ('SCE', 'Southern Coast Electric', 'Southern investor-owned electric utility'),
    ('SDG', 'South Delta Gas & Electric', 'Southernmost investor-owned electric and gas utility'),
    ('SCG', 'Southern Coast Gas', 'Southern investor-owned gas utility'),
    ('Oth', 'Other administrators', 'Regional energy networks and community choice aggregators'),
    ('Any', 'Any program administrator', 'Valid for every program administrator'),
    ('All', 'All program administrators', 'Weighted over all program administrators');

INSERT INTO spt."DeliveryType" VALUES
    ('DnDeemed', 'Downstream deemed rebate paid to the customer'),
    ('DnDeemDI', 'Downstream deemed, direct installation by the program'),
    ('MidDeemed', 'Midstream deemed incentive paid to distributors'),
    ('UpDeemed', 'Upstream deemed incentive paid to manufacturers'),
    ('DirInstall', 'Direct installation at no cost to the customer'),
    ('Any', 'Any delivery type');

INSERT INTO spt."MeasAppType" VALUES
    ('RET', 'Retrofit of operating equipment'),
    ('REA', 'Retrofit add-on equipment'),
    ('RC', 'Retro-commissioning'),
    ('ROB', 'Replace on burnout'),
    ('NC', 'New construction'),
    ('ROBNC', 'Replace on burnout or new construction'),
    ('ER', 'Early retirement');

INSERT INTO spt."SupportedAppType" VALUES
    ('ErRul', 'Early Retirement (RUL only)'),
    ('ER', 'Early Retirement'),
    ('RobNc', 'Replace on Burnout or New Construction'),
    ('ErRobNc', 'ER or ROB or NC');

INSERT INTO spt."MeasImpactCalcType" VALUES
    ('Standard', 'Impacts read as stored',
     '<h3>Standard</h3><p>The deemed impacts are used <b>as stored</b> for each building type, vintage, HVAC type and location.</p>'),
    ('Scaled', 'Stored impacts scaled by the technology scale values',
     '<h3>Scaled</h3><p>Impacts per unit of the scale basis are multiplied by the <i>above pre-existing</i> and <i>above code</i> scale values of the measure.</p>'),
    ('DirectIE', 'End-use impacts expanded through an interactive-effects table',
     '<h3>DirectIE</h3><p>Whole-building impacts are the end-use impacts times the factors of the measure''s interactive-effects table.</p>'),
    ('ScaledDirectIE', 'Scaled end-use impacts expanded through an interactive-effects table',
     '<h3>ScaledDirectIE</h3><p>As <b>DirectIE</b>, after scaling the end-use impacts by the scale values.</p>'),
    ('CrossMeasWtd', 'Weighted combination of the impacts of component measures',
     '<h3>CrossMeasWtd</h3><p>Impacts are the weighted average of the impacts of the component measures of a cross-measure weight group.</p>');

INSERT INTO spt."NormUnit" VALUES
    ('Household', 'Per household'),
    ('Lamp', 'Per lamp'),
    ('Fixture', 'Per fixture'),
    ('Cap-Tons', 'Per ton of cooling capacity'),
    ('Cap-kBTUh', 'Per kBtu/h of heating capacity'),
    ('Area-ft2', 'Per square foot of treated area'),
    ('Each', 'Per unit installed'),
    ('Length-ft', 'Per linear foot of case'),
    ('HP', 'Per horsepower'),
    ('Motor', 'Per motor');

INSERT INTO spt."Labor Rates" VALUES
    ('Electrician', 98.40),
    ('HVAC Technician', 104.75),
    ('Plumber', 95.10),
    ('General Laborer', 62.30),
    ('Insulation Installer', 58.90),
    ('Refrigeration Tech', 109.60),
    ('Appliance Installer', 71.25),
    ('Controls Technician', 101.80),
    ('Glazier', 84.50),
    ('Millwright', 92.30),
    ('Sheet Metal Worker', 96.00);

INSERT INTO comment."CommentCategory" VALUES
    (0, 'General'),
    (1, 'Data error'),
    (2, 'Question'),
    (3, 'Suggestion'),
    (4, 'Proposed change');

-- ================================================================ applicability

INSERT INTO applic."Sector" VALUES
    (1, 'Res', 'Residential', 'Homes of every kind'),
    (2, 'Com', 'Commercial', 'Non-residential buildings'),
    (3, 'Ind', 'Industrial', 'Manufacturing and process facilities'),
    (4, 'Ag', 'Agricultural', 'Farms and irrigation'),
    (5, 'Any', 'All sectors', 'Valid for every sector');

INSERT INTO applic."BldgType" ("Index", "Sector", "BldgType", "BldgTypeDesc", "IsTARNBldg", "State", "Comment") VALUES
    (1, 'Res', 'SFm', 'Single Family', true, NULL, NULL),
    (2, 'Res', 'MFm', 'Multi-Family', true, NULL, NULL),
    (3, 'Res', 'DMo', 'Double-wide Mobile Home', true, NULL, NULL),
    (4, 'Res', 'Res', 'Residential (any)', true, NULL, 'Sector-wide residential rows'),
    (5, 'Res', 'MH', 'Mobile Home (single-wide)', false, 'Legacy', 'Replaced by DMo'),
    (10, 'Com', 'Asm', 'Assembly', true, NULL, NULL),
    (11, 'Com', 'EPr', 'Education - Primary School', true, NULL, NULL),
    (12, 'Com', 'ESe', 'Education - Secondary School', true, NULL, NULL),
    (13, 'Com', 'ECC', 'Education - Community College', true, NULL, NULL),
    (14, 'Com', 'EUn', 'Education - University', true, NULL, NULL),
    (15, 'Com', 'Gro', 'Grocery', true, NULL, NULL),
    (16, 'Com', 'Hsp', 'Health/Medical - Hospital', true, NULL, NULL),
    (17, 'Com', 'Htl', 'Lodging - Hotel', true, NULL, NULL),
    (18, 'Com', 'Mtl', 'Lodging - Motel', true, NULL, NULL),
    (19, 'Com', 'Nrs', 'Health/Medical - Nursing Home', true, NULL, NULL),
    (20, 'Com', 'OfL', 'Office - Large', true, NULL, NULL),
    (21, 'Com', 'OfS', 'Office - Small', true, NULL, NULL),
    (22, 'Com', 'RFF', 'Restaurant - Fast-Food', true, NULL, NULL),
    (23, 'Com', 'RSD', 'Restaurant - Sit-Down', true, NULL, NULL),
    (24, 'Com', 'Rt3', 'Retail - Multistory Large', true, NULL, NULL),
    (25, 'Com', 'RtL', 'Retail - Single-Story Large', true, NULL, NULL),
    (26, 'Com', 'RtS', 'Retail - Small', true, NULL, NULL),
    (27, 'Com', 'SCn', 'Storage - Conditioned', true, NULL, NULL),
    (28, 'Com', 'SUn', 'Storage - Unconditioned', true, NULL, NULL),
    (29, 'Com', 'WRf', 'Warehouse - Refrigerated', true, NULL, NULL),
    (30, 'Com', 'Com', 'Commercial (any)', true, NULL, 'Sector-wide commercial rows'),
    (31, 'Com', 'DCn', 'Data Center', false, 'Proposed', 'Under consideration for the next update'),
    (40, 'Ind', 'MBT', 'Manufacturing - Biotech', true, NULL, NULL),
    (41, 'Ind', 'MLI', 'Manufacturing - Light Industrial', true, NULL, NULL),
    (42, 'Ind', 'Ind', 'Industrial (any)', false, NULL, NULL),
    (50, 'Ag', 'Agr', 'Agricultural (any)', false, NULL, NULL),
    (60, 'Any', 'Any', 'Any building type', false, NULL, 'Wildcard rows');

INSERT INTO applic."BldgVint" VALUES
    ('New', 'New construction'),
    ('Ex', 'Existing buildings (weighted over vintages)'),
    ('Any', 'Any vintage'),
    ('1975', 'Built before 1978'),
    ('1985', 'Built 1978 to 1992'),
    ('1996', 'Built 1993 to 2001'),
    ('2003', 'Built 2002 to 2005'),
    ('2007', 'Built 2006 to 2009'),
    ('2011', 'Built 2010 to 2013'),
    ('2014', 'Built 2014 or later');

INSERT INTO applic."BldgLoc"
SELECT 'CZ' || lpad(z::text, 2, '0'), 'Climate Zone ' || z
FROM generate_series(1, 16) AS z;
INSERT INTO applic."BldgLoc" VALUES
    ('IOU', 'Territory of the program administrator (weighted over its climate zones)'),
    ('Any', 'Any location');

INSERT INTO applic."BldgHVAC" VALUES
    ('rDXGF', 'Residential: DX air conditioner with gas furnace'),
    ('rDXHP', 'Residential: DX heat pump'),
    ('rDXOH', 'Residential: DX air conditioner with other heating'),
    ('rNCGF', 'Residential: no cooling, gas furnace'),
    ('rNCEH', 'Residential: no cooling, electric resistance heat'),
    ('rNCOH', 'Residential: no cooling, other heating'),
    ('rWtd', 'Residential: weighted over HVAC types'),
    ('cAV', 'Commercial: constant-volume air handler'),
    ('cDXGF', 'Commercial: packaged DX with gas furnace'),
    ('cDXHP', 'Commercial: packaged DX heat pump'),
    ('cPVAV', 'Commercial: packaged variable-air-volume'),
    ('cVAV', 'Commercial: built-up variable-air-volume'),
    ('cWtd', 'Commercial: weighted over HVAC types'),
    ('Any', 'Any HVAC type');

-- Location multipliers for each adjustment type, keyed by type + location.
INSERT INTO spt."Cost Adjustments" ("AdjustType", "BldgLoc", "MatlMult", "LaborMult")
SELECT a.t, l."BldgLoc",
       round((a.m + 0.12 * pg_temp.h('matl' || a.t || l."BldgLoc"))::numeric, 3)::double precision,
       round((a.l + 0.30 * pg_temp.h('labor' || a.t || l."BldgLoc"))::numeric, 3)::double precision
FROM (VALUES ('CZ', 0.96, 0.88), ('Ltg', 0.97, 0.90), ('HVAC', 0.95, 0.92), ('Res', 0.98, 0.85)) AS a (t, m, l)
CROSS JOIN applic."BldgLoc" l
WHERE l."BldgLoc" <> 'Any';
-- Territory-wide climate-zone multipliers are the reference the others are measured against.
UPDATE spt."Cost Adjustments" SET "MatlMult" = 1.0, "LaborMult" = 1.0 WHERE "BldgLoc" = 'IOU' AND "AdjustType" = 'CZ';

-- ================================================================ technology classification

INSERT INTO tech."TechGroup" ("TechGroup", "TechGroupDesc", "Comment", "State") VALUES
    ('Ltg_Int', 'Interior Lighting', 'Lamps, fixtures and controls inside buildings', NULL),
    ('Ltg_Ext', 'Exterior Lighting', 'Outdoor area and facade lighting', NULL),
    ('HVAC_Eq', 'HVAC Equipment', 'Heating and cooling equipment', NULL),
    ('HVAC_Ctrl', 'HVAC Controls', 'Thermostats and air-side controls', NULL),
    ('Bldg_Env', 'Building Envelope', 'Insulation and glazing', NULL),
    ('WtrHt', 'Water Heating', 'Service water heaters', NULL),
    ('Refg', 'Commercial Refrigeration', 'Display cases and walk-in coolers', NULL),
    ('Appl', 'Appliances', 'Residential appliances', NULL),
    ('Motors', 'Motors and Drives', 'Motors and variable-speed drives', NULL),
    ('Proc', 'Process Equipment', 'Industrial process equipment', 'Proposed'),
    ('Ltg_Leg', 'Legacy Lighting', 'Fluorescent technologies kept for old records', 'Legacy');

INSERT INTO tech."TechType" ("Index", "TechGroup", "TechType", "TechTypeDesc", "NormUnit", "defEULCode", "State", "Comment") VALUES
    (1, 'Ltg_Int', 'LED_Lamp', 'LED Lamp', 'Lamp', 'ILtg-Lamp', NULL, NULL),
    (2, 'Ltg_Int', 'LED_Fix', 'LED Fixture', 'Fixture', 'ILtg-Fix', NULL, NULL),
    (3, 'Ltg_Int', 'Ltg_Ctrl', 'Lighting Controls', 'Fixture', 'ILtg-Ctrl', NULL, NULL),
    (4, 'Ltg_Ext', 'LED_Ext', 'Exterior LED Fixture', 'Fixture', 'OLtg-Fix', NULL, NULL),
    (5, 'HVAC_Eq', 'AC_Split', 'Split System Air Conditioner', 'Cap-Tons', 'HVAC-AC', NULL, NULL),
    (6, 'HVAC_Eq', 'HeatPump', 'Heat Pump', 'Cap-Tons', 'HVAC-HP', NULL, NULL),
    (7, 'HVAC_Eq', 'Furnace', 'Gas Furnace', 'Cap-kBTUh', 'HVAC-Furn', NULL, NULL),
    (8, 'HVAC_Eq', 'Chiller', 'Water Chiller', 'Cap-Tons', 'HVAC-Chill', NULL, NULL),
    (9, 'HVAC_Ctrl', 'Thermostat', 'Smart Thermostat', 'Household', 'HVAC-Tstat', NULL, NULL),
    (10, 'HVAC_Ctrl', 'Economizer', 'Economizer Controls', 'Cap-Tons', 'HVAC-Econ', NULL, NULL),
    (11, 'Bldg_Env', 'Insul', 'Roof Insulation', 'Area-ft2', 'BldgEnv-Insul', NULL, NULL),
    (12, 'Bldg_Env', 'Window', 'Window Glazing', 'Area-ft2', 'BldgEnv-Win', 'Proposed', 'Glazing measures are being reviewed'),
    (13, 'WtrHt', 'WH_Gas', 'Gas Storage Water Heater', 'Each', 'WtrHt-Gas', NULL, NULL),
    (14, 'WtrHt', 'WH_HP', 'Heat Pump Water Heater', 'Each', 'WtrHt-HPWH', NULL, NULL),
    (15, 'Refg', 'Case_LED', 'Refrigerated Case LED', 'Length-ft', 'Refg-CaseLtg', NULL, NULL),
    (16, 'Refg', 'EvapFan', 'Evaporator Fan Motor', 'Motor', 'Refg-EvapFan', NULL, NULL),
    (17, 'Appl', 'Refrig', 'Residential Refrigerator', 'Each', 'Appl-Refg', NULL, NULL),
    (18, 'Appl', 'ClWasher', 'Clothes Washer', 'Each', 'Appl-ClWsh', NULL, NULL),
    (19, 'Motors', 'VFD', 'Variable Frequency Drive', 'HP', 'Motors-VFD', NULL, NULL),
    (20, 'Motors', 'Motor', 'Premium Efficiency Motor', 'HP', 'Motors-Motor', NULL, NULL),
    (21, 'Proc', 'Compressor', 'Compressed Air Compressor', 'HP', 'Proc-Comp', 'Proposed', NULL),
    (22, 'Ltg_Leg', 'T12', 'T12 Fluorescent Lamp', 'Lamp', 'ILtg-T12', 'Legacy', 'No longer eligible');

INSERT INTO tech."UseCategory" ("UseCategory", "UseCategoryDesc", "Comment", "State") VALUES
    ('Lighting', 'Lighting', 'Interior and exterior lighting', NULL),
    ('HVAC', 'Heating, Ventilation and Air Conditioning', 'Space conditioning', NULL),
    ('BldgEnv', 'Building Envelope', 'Shell measures', NULL),
    ('WtrHeat', 'Service Water Heating', 'Domestic and service hot water', NULL),
    ('Refrig', 'Refrigeration', 'Commercial refrigeration', NULL),
    ('AppPlug', 'Appliance or Plug Load', 'Appliances and plug loads', NULL),
    ('ProcEq', 'Process Equipment', 'Industrial process loads', 'Proposed'),
    ('LegacyUse', 'Legacy Uses', 'Categories of superseded data', 'Legacy');

INSERT INTO tech."UseSubCategory" ("Index", "UseCategory", "UseSubCategory", "UseSubCategoryDesc", "State", "comment") VALUES
    (1, 'Lighting', 'LtgInt', 'Interior Lighting', NULL, NULL),
    (2, 'Lighting', 'LtgExt', 'Exterior Lighting', NULL, NULL),
    (3, 'Lighting', 'LtgCtrl', 'Lighting Controls', NULL, 'No measures yet'),
    (4, 'HVAC', 'Cool', 'Cooling', NULL, NULL),
    (5, 'HVAC', 'Heat', 'Heating', NULL, NULL),
    (6, 'HVAC', 'HP', 'Heat Pumps', NULL, NULL),
    (7, 'HVAC', 'HVACCtrl', 'HVAC Controls', NULL, NULL),
    (8, 'BldgEnv', 'Insul', 'Insulation', NULL, NULL),
    (9, 'BldgEnv', 'Glaz', 'Glazing', 'Proposed', NULL),
    (10, 'WtrHeat', 'WHSto', 'Storage Water Heaters', NULL, NULL),
    (11, 'WtrHeat', 'WHHP', 'Heat Pump Water Heaters', NULL, NULL),
    (12, 'Refrig', 'RefCase', 'Display Cases', NULL, NULL),
    (13, 'Refrig', 'RefFan', 'Refrigeration Fans', NULL, NULL),
    (14, 'AppPlug', 'Appl', 'Appliances', NULL, NULL),
    (15, 'AppPlug', 'Motor', 'Motors and Drives', NULL, NULL),
    (16, 'ProcEq', 'Comp', 'Compressed Air', 'Proposed', NULL),
    (17, 'LegacyUse', 'T12Ltg', 'T12 Lighting', 'Legacy', 'Superseded');

-- ================================================================ technologies and parameters

INSERT INTO tech."ParamDefn" ("ID", "Code", "Display", "Units", "ValueType", "ValMin", "ValMax", "List", "Required") VALUES
    (1, 'Scale_Basis_Type', 'Scale Basis Type', NULL, 'List', NULL, NULL, 'ScaleUnit', true),
    (2, 'Scale_Basis_Value', 'Scale Basis Value', NULL, 'Float', 0, 100000, NULL, true),
    (3, 'Watts', 'Input Power', 'W', 'Float', 0, 2000, NULL, true),
    (4, 'Lumens', 'Light Output', 'lm', 'Float', 0, 200000, NULL, false),
    (5, 'LampType', 'Lamp Type', NULL, 'List', NULL, NULL, 'LampType', false),
    (6, 'Cap_Tons', 'Cooling Capacity', 'tons', 'Float', 0.5, 2000, NULL, true),
    (7, 'EER w/NEHS', 'EER (no electric heat strip)', 'Btu/Wh', 'Float', 6, 30, NULL, false),
    (8, 'SEER', 'Seasonal Energy Efficiency Ratio', 'Btu/Wh', 'Float', 8, 40, NULL, false),
    (9, 'HSPF', 'Heating Seasonal Performance Factor', 'Btu/Wh', 'Float', 5, 15, NULL, false),
    (10, 'AFUE', 'Annual Fuel Utilization Efficiency', '%', 'Float', 50, 99, NULL, true),
    (11, 'kWpTon', 'Full-load Efficiency', 'kW/ton', 'Float', 0.3, 2, NULL, false),
    (12, 'R_Value', 'Insulation R-value', 'h-ft2-F/Btu', 'Float', 0, 80, NULL, true),
    (13, 'U_Factor', 'U-Factor', 'Btu/h-ft2-F', 'Float', 0.1, 1.3, NULL, false),
    (14, 'UEF', 'Uniform Energy Factor', NULL, 'Float', 0.4, 5, NULL, true),
    (15, 'Volume (gal)', 'Tank Volume', 'gal', 'Float', 0, 120, NULL, false),
    (16, 'Motor_HP', 'Motor Horsepower', 'hp', 'Float', 0, 500, NULL, true),
    (17, 'Efficiency', 'Nominal Efficiency', '%', 'Float', 50, 99, NULL, false),
    (18, 'IMEF', 'Integrated Modified Energy Factor', 'ft3/kWh/cycle', 'Float', 0.5, 4, NULL, false),
    (19, 'Volume_cf', 'Adjusted Volume', 'ft3', 'Float', 1, 40, NULL, false),
    (20, 'Ref_ID', 'Linked Baseline Technology', NULL, 'TechID', NULL, NULL, NULL, false),
    (21, 'CtrlType', 'Control Type', NULL, 'List', NULL, NULL, 'CtrlType', false);

INSERT INTO tech."ParamList" VALUES
    ('ScaleUnit', 'Watts', 'Input power in watts'),
    ('ScaleUnit', 'Tons', 'Cooling capacity in tons'),
    ('ScaleUnit', 'Ratio', 'Dimensionless efficiency ratio'),
    ('ScaleUnit', 'kBtuh', 'Heating capacity in kBtu/h'),
    ('ScaleUnit', 'HP', 'Motor horsepower'),
    ('ScaleUnit', 'ft', 'Length in feet'),
    ('ScaleUnit', 'Each', 'Count of units'),
    ('LampType', 'A19', 'General service A-line lamp'),
    ('LampType', 'PAR38', 'Parabolic reflector lamp'),
    ('LampType', 'BR30', 'Bulged reflector lamp'),
    ('LampType', 'T8', 'Linear fluorescent, 1 inch'),
    ('LampType', 'T12', 'Linear fluorescent, 1.5 inch'),
    ('CtrlType', 'Occ', 'Occupancy sensor'),
    ('CtrlType', 'Day', 'Daylight dimming'),
    ('CtrlType', 'Time', 'Time clock');

-- Six technologies per type in use: four measure options (1-4), the code baseline (5) and
-- the pre-existing baseline (6); fewer for types no measure uses.
CREATE TEMP TABLE tech_def (type_idx integer, ord integer, name text, descr text, sb_type text, sb_val double precision,
                            p_code text, p_val text, q_code text, q_val text);
INSERT INTO tech_def VALUES
    (1, 1, 'LED-A19-09W', 'LED A19 lamp, 9 W, 800 lm', 'Watts', 9, 'Lumens', '800', 'LampType', 'A19'),
    (1, 2, 'LED-A19-12W', 'LED A19 lamp, 12 W, 1100 lm', 'Watts', 12, 'Lumens', '1100', 'LampType', 'A19'),
    (1, 3, 'LED-PAR38-15W', 'LED PAR38 reflector lamp, 15 W', 'Watts', 15, 'Lumens', '1200', 'LampType', 'PAR38'),
    (1, 4, 'LED-BR30-08W', 'LED BR30 reflector lamp, 8 W', 'Watts', 8, 'Lumens', '650', 'LampType', 'BR30'),
    (1, 5, 'Hal-A19-43W', 'Halogen A19 lamp, 43 W (code baseline)', 'Watts', 43, 'Lumens', '750', 'LampType', 'A19'),
    (1, 6, 'Inc-A19-60W', 'Incandescent A19 lamp, 60 W (pre-existing)', 'Watts', 60, 'Lumens', '860', 'LampType', 'A19'),
    (2, 1, 'LED-Troffer-2x4-33W', 'LED troffer 2x4, 33 W', 'Watts', 33, 'Lumens', '4000', 'Watts', '33'),
    (2, 2, 'LED-Troffer-2x2-25W', 'LED troffer 2x2, 25 W', 'Watts', 25, 'Lumens', '3000', 'Watts', '25'),
    (2, 3, 'LED-HighBay-150W', 'LED high-bay fixture, 150 W', 'Watts', 150, 'Lumens', '19000', 'Watts', '150'),
    (2, 4, 'LED-Strip-4ft-20W', 'LED strip fixture 4 ft, 20 W', 'Watts', 20, 'Lumens', '2400', 'Watts', '20'),
    (2, 5, 'FL-T8-2L-4ft-59W', 'Two-lamp T8 fixture, 59 W (code baseline)', 'Watts', 59, 'Lumens', '4800', 'Watts', '59'),
    (2, 6, 'FL-T8-3L-4ft-88W', 'Three-lamp T8 fixture, 88 W (pre-existing)', 'Watts', 88, 'Lumens', '6900', 'Watts', '88'),
    (3, 1, 'OccSens-Wall', 'Wall-mounted occupancy sensor', 'Each', 1, 'CtrlType', 'Occ', NULL, NULL),
    (3, 2, 'Daylt-Ctrl', 'Daylight dimming control', 'Each', 1, 'CtrlType', 'Day', NULL, NULL),
    (3, 5, 'Manual-Switch', 'Manual wall switch (code baseline)', 'Each', 1, 'CtrlType', 'Time', NULL, NULL),
    (4, 1, 'LED-Wallpack-40W', 'LED wall pack, 40 W', 'Watts', 40, 'Lumens', '4200', NULL, NULL),
    (4, 2, 'LED-Pole-100W', 'LED pole-top fixture, 100 W', 'Watts', 100, 'Lumens', '11000', NULL, NULL),
    (4, 5, 'MH-Wallpack-100W', 'Metal-halide wall pack, 100 W (code baseline)', 'Watts', 100, 'Lumens', '6000', NULL, NULL),
    (4, 6, 'HPS-Pole-250W', 'High-pressure sodium pole fixture, 250 W (pre-existing)', 'Watts', 250, 'Lumens', '22000', NULL, NULL),
    (5, 1, 'AC-Split-SEER16', 'Split air conditioner, SEER 16', 'Tons', 3, 'SEER', '16', 'EER w/NEHS', '13'),
    (5, 2, 'AC-Split-SEER18', 'Split air conditioner, SEER 18', 'Tons', 3, 'SEER', '18', 'EER w/NEHS', '14'),
    (5, 5, 'AC-Split-SEER14', 'Split air conditioner, SEER 14 (code baseline)', 'Tons', 3, 'SEER', '14', 'EER w/NEHS', '11.7'),
    (6, 1, 'HP-Split-SEER16-HSPF9', 'Split heat pump, SEER 16, HSPF 9', 'Tons', 3, 'SEER', '16', 'HSPF', '9'),
    (6, 2, 'HP-Split-SEER18-HSPF9.5', 'Split heat pump, SEER 18, HSPF 9.5', 'Tons', 3, 'SEER', '18', 'HSPF', '9.5'),
    (6, 3, 'HP-Split-SEER20-HSPF10', 'Split heat pump, SEER 20, HSPF 10', 'Tons', 3.5, 'SEER', '20', 'HSPF', '10'),
    (6, 4, 'HP-Mini-SEER22-HSPF11', 'Ductless mini-split heat pump, SEER 22, HSPF 11', 'Tons', 2, 'SEER', '22', 'HSPF', '11'),
    (6, 5, 'HP-Split-SEER14-HSPF8.2', 'Split heat pump, SEER 14, HSPF 8.2 (code baseline)', 'Tons', 3, 'SEER', '14', 'HSPF', '8.2'),
    (6, 6, 'HP-Split-SEER10-HSPF6.8', 'Split heat pump, SEER 10, HSPF 6.8 (pre-existing)', 'Tons', 3, 'SEER', '10', 'HSPF', '6.8'),
    (7, 1, 'Furn-AFUE95', 'Condensing gas furnace, AFUE 95', 'kBtuh', 80, 'AFUE', '95', NULL, NULL),
    (7, 2, 'Furn-AFUE96', 'Condensing gas furnace, AFUE 96', 'kBtuh', 80, 'AFUE', '96', NULL, NULL),
    (7, 3, 'Furn-AFUE97', 'Condensing gas furnace, AFUE 97', 'kBtuh', 100, 'AFUE', '97', NULL, NULL),
    (7, 4, 'Furn-AFUE98', 'Modulating condensing furnace, AFUE 98', 'kBtuh', 60, 'AFUE', '98', NULL, NULL),
    (7, 5, 'Furn-AFUE80', 'Gas furnace, AFUE 80 (code baseline)', 'kBtuh', 80, 'AFUE', '80', NULL, NULL),
    (7, 6, 'Furn-AFUE70', 'Gas furnace, AFUE 70 (pre-existing)', 'kBtuh', 80, 'AFUE', '70', NULL, NULL),
    (8, 1, 'Chill-Cent-300T-050', 'Centrifugal chiller 300 tons, 0.50 kW/ton', 'Tons', 300, 'kWpTon', '0.50', 'Cap_Tons', '300'),
    (8, 2, 'Chill-Cent-500T-048', 'Centrifugal chiller 500 tons, 0.48 kW/ton', 'Tons', 500, 'kWpTon', '0.48', 'Cap_Tons', '500'),
    (8, 3, 'Chill-Screw-200T-060', 'Screw chiller 200 tons, 0.60 kW/ton', 'Tons', 200, 'kWpTon', '0.60', 'Cap_Tons', '200'),
    (8, 4, 'Chill-Screw-150T-062', 'Screw chiller 150 tons, 0.62 kW/ton', 'Tons', 150, 'kWpTon', '0.62', 'Cap_Tons', '150'),
    (8, 5, 'Chill-Code-Ratio', 'Code chiller efficiency relative to the measure (code baseline)', 'Ratio', 1.12, 'kWpTon', '0.56', NULL, NULL),
    (8, 6, 'Chill-Pre-Ratio', 'Existing chiller efficiency relative to the measure (pre-existing)', 'Ratio', 1.30, 'kWpTon', '0.65', NULL, NULL),
    (9, 1, 'Tstat-Smart-WiFi', 'Wi-Fi smart thermostat', 'Each', 1, 'CtrlType', 'Time', NULL, NULL),
    (9, 2, 'Tstat-Smart-Learn', 'Learning smart thermostat', 'Each', 1, 'CtrlType', 'Occ', NULL, NULL),
    (9, 3, 'Tstat-Smart-Zoned', 'Zoned smart thermostat with remote sensors', 'Each', 1, 'CtrlType', 'Occ', NULL, NULL),
    (9, 4, 'Tstat-Smart-Basic', 'Basic connected thermostat', 'Each', 1, 'CtrlType', 'Time', NULL, NULL),
    (9, 5, 'Tstat-Prog', 'Programmable thermostat (code baseline)', 'Each', 1, 'CtrlType', 'Time', NULL, NULL),
    (9, 6, 'Tstat-Manual', 'Manual thermostat (pre-existing)', 'Each', 1, NULL, NULL, NULL, NULL),
    (10, 1, 'Econ-Diff-Enthalpy', 'Differential enthalpy economizer', 'Tons', 10, NULL, NULL, NULL, NULL),
    (10, 2, 'Econ-Diff-DryBulb', 'Differential dry-bulb economizer', 'Tons', 10, NULL, NULL, NULL, NULL),
    (10, 3, 'Econ-Fixed-DryBulb', 'Fixed dry-bulb economizer', 'Tons', 7.5, NULL, NULL, NULL, NULL),
    (10, 4, 'Econ-DCV', 'Economizer with demand-controlled ventilation', 'Tons', 12.5, NULL, NULL, NULL, NULL),
    (10, 5, 'Econ-Code', 'Economizer as required by code (code baseline)', 'Tons', 10, NULL, NULL, NULL, NULL),
    (10, 6, 'Econ-None', 'No economizer (pre-existing)', 'Tons', 10, NULL, NULL, NULL, NULL),
    (11, 1, 'Roof-Insul-R30', 'Roof insulation to R-30', 'Each', 1, 'R_Value', '30', NULL, NULL),
    (11, 2, 'Roof-Insul-R38', 'Roof insulation to R-38', 'Each', 1, 'R_Value', '38', NULL, NULL),
    (11, 3, 'Roof-Insul-R49', 'Roof insulation to R-49', 'Each', 1, 'R_Value', '49', NULL, NULL),
    (11, 4, 'Roof-Insul-R25', 'Roof insulation to R-25', 'Each', 1, 'R_Value', '25', NULL, NULL),
    (11, 5, 'Roof-Insul-Code-R19', 'Roof insulation R-19 (code baseline)', 'Each', 1, 'R_Value', '19', NULL, NULL),
    (11, 6, 'Roof-Insul-R11', 'Roof insulation R-11 (pre-existing)', 'Each', 1, 'R_Value', '11', NULL, NULL),
    (12, 1, 'Win-U030-SHGC023', 'Double-pane low-e window, U 0.30', 'Each', 1, 'U_Factor', '0.30', NULL, NULL),
    (12, 5, 'Win-Code-U032', 'Window U 0.32 (code baseline)', 'Each', 1, 'U_Factor', '0.32', NULL, NULL),
    (12, 6, 'Win-Single-Pane', 'Single-pane window (pre-existing)', 'Each', 1, 'U_Factor', '1.10', NULL, NULL),
    (13, 1, 'WHG-UEF070-50gal', 'Gas storage water heater, UEF 0.70, 50 gal', 'Each', 1, 'UEF', '0.70', 'Volume (gal)', '50'),
    (13, 5, 'WHG-Code-UEF058', 'Gas storage water heater, UEF 0.58 (code baseline)', 'Each', 1, 'UEF', '0.58', 'Volume (gal)', '50'),
    (14, 1, 'HPWH-UEF3.3-50gal', 'Heat pump water heater, UEF 3.3, 50 gal', 'Each', 1, 'UEF', '3.3', 'Volume (gal)', '50'),
    (14, 2, 'HPWH-UEF3.5-65gal', 'Heat pump water heater, UEF 3.5, 65 gal', 'Each', 1, 'UEF', '3.5', 'Volume (gal)', '65'),
    (14, 3, 'HPWH-UEF3.8-80gal', 'Heat pump water heater, UEF 3.8, 80 gal', 'Each', 1, 'UEF', '3.8', 'Volume (gal)', '80'),
    (14, 4, 'HPWH-UEF2.8-40gal', 'Heat pump water heater, UEF 2.8, 40 gal', 'Each', 1, 'UEF', '2.8', 'Volume (gal)', '40'),
    (14, 5, 'ERWH-UEF092-50gal', 'Electric resistance water heater, UEF 0.92 (code baseline)', 'Each', 1, 'UEF', '0.92', 'Volume (gal)', '50'),
    (14, 6, 'ERWH-UEF090-50gal', 'Electric resistance water heater, UEF 0.90 (pre-existing)', 'Each', 1, 'UEF', '0.90', 'Volume (gal)', '50'),
    (15, 1, 'CaseLED-5ft-Door', 'LED case lighting, 5 ft door', 'ft', 5, 'Watts', '18', NULL, NULL),
    (15, 2, 'CaseLED-6ft-Door', 'LED case lighting, 6 ft door', 'ft', 6, 'Watts', '21', NULL, NULL),
    (15, 3, 'CaseLED-4ft-Open', 'LED case lighting, 4 ft open case', 'ft', 4, 'Watts', '15', NULL, NULL),
    (15, 4, 'CaseLED-8ft-Open', 'LED case lighting, 8 ft open case', 'ft', 8, 'Watts', '28', NULL, NULL),
    (15, 5, 'CaseT8-5ft', 'T8 case lighting, 5 ft (code baseline)', 'ft', 5, 'Watts', '42', NULL, NULL),
    (15, 6, 'CaseT12-5ft', 'T12 case lighting, 5 ft (pre-existing)', 'ft', 5, 'Watts', '57', NULL, NULL),
    (16, 1, 'ECM-EvapFan-16W', 'Electronically commutated evaporator fan motor', 'Each', 1, 'Watts', '16', NULL, NULL),
    (16, 5, 'PSC-EvapFan-50W', 'Permanent split capacitor fan motor (code baseline)', 'Each', 1, 'Watts', '50', NULL, NULL),
    (17, 1, 'Refg-TopFrz-18cf-ES', 'Top-freezer refrigerator 18 ft3, efficient', 'Each', 1, 'Volume_cf', '18', NULL, NULL),
    (17, 2, 'Refg-BotFrz-22cf-ES', 'Bottom-freezer refrigerator 22 ft3, efficient', 'Each', 1, 'Volume_cf', '22', NULL, NULL),
    (17, 3, 'Refg-SideBy-25cf-ES', 'Side-by-side refrigerator 25 ft3, efficient', 'Each', 1, 'Volume_cf', '25', NULL, NULL),
    (17, 4, 'Refg-TopFrz-15cf-T3', 'Top-freezer refrigerator 15 ft3, tier 3', 'Each', 1, 'Volume_cf', '15', NULL, NULL),
    (17, 5, 'Refg-Code-18cf', 'Refrigerator 18 ft3 (code baseline)', 'Each', 1, 'Volume_cf', '18', NULL, NULL),
    (17, 6, 'Refg-Pre1993-18cf', 'Refrigerator built before 1993 (pre-existing)', 'Each', 1, 'Volume_cf', '18', NULL, NULL),
    (18, 1, 'CW-Front-IMEF276', 'Front-load clothes washer, IMEF 2.76', 'Each', 1, 'IMEF', '2.76', NULL, NULL),
    (18, 2, 'CW-Top-IMEF206', 'Top-load clothes washer, IMEF 2.06', 'Each', 1, 'IMEF', '2.06', NULL, NULL),
    (18, 3, 'CW-Front-IMEF292', 'Front-load clothes washer, IMEF 2.92', 'Each', 1, 'IMEF', '2.92', NULL, NULL),
    (18, 4, 'CW-Compact-IMEF220', 'Compact clothes washer, IMEF 2.20', 'Each', 1, 'IMEF', '2.20', NULL, NULL),
    (18, 5, 'CW-Code-IMEF184', 'Clothes washer, IMEF 1.84 (code baseline)', 'Each', 1, 'IMEF', '1.84', NULL, NULL),
    (18, 6, 'CW-Pre-IMEF129', 'Clothes washer, IMEF 1.29 (pre-existing)', 'Each', 1, 'IMEF', '1.29', NULL, NULL),
    (19, 1, 'VFD-HVACFan-10HP', 'VFD on HVAC supply fan, 10 hp', 'HP', 10, 'Motor_HP', '10', NULL, NULL),
    (19, 2, 'VFD-Pump-15HP', 'VFD on chilled-water pump, 15 hp', 'HP', 15, 'Motor_HP', '15', NULL, NULL),
    (19, 3, 'VFD-Fan-25HP', 'VFD on cooling-tower fan, 25 hp', 'HP', 25, 'Motor_HP', '25', NULL, NULL),
    (19, 4, 'VFD-Pump-5HP', 'VFD on hot-water pump, 5 hp', 'HP', 5, 'Motor_HP', '5', NULL, NULL),
    (19, 5, 'Motor-Damper', 'Constant-speed motor with outlet damper (code baseline)', 'HP', 10, 'Motor_HP', '10', NULL, NULL),
    (19, 6, 'Motor-Throttle', 'Constant-speed motor with throttling valve (pre-existing)', 'HP', 10, 'Motor_HP', '10', NULL, NULL),
    (20, 1, 'Motor-NEMAPrem-10HP', 'NEMA Premium motor, 10 hp', 'HP', 10, 'Efficiency', '91.7', NULL, NULL),
    (20, 5, 'Motor-EPAct-10HP', 'EPAct motor, 10 hp (code baseline)', 'HP', 10, 'Efficiency', '89.5', NULL, NULL),
    (22, 6, 'T12-F40-2L-82W', 'Two-lamp T12 fixture, 82 W', 'Watts', 82, 'LampType', 'T12', NULL, NULL);

INSERT INTO tech."Technology" ("Index", "Name", "TypeID", "Description", "SrcCode")
SELECT row_number() OVER (ORDER BY type_idx, ord), name, type_idx, descr,
       CASE WHEN ord >= 5 THEN 'TARN2016' ELSE 'TARN2019' END
FROM tech_def;

-- Parameters a type shows, in display order: the scale basis first, then its own codes,
-- then the linked baseline technology.
INSERT INTO tech."TypeID2ParamID" ("TechTypeID", "ParamID", "ParamOrd")
SELECT t, p."ID", min(o)
FROM (SELECT DISTINCT type_idx AS t, 'Scale_Basis_Type' AS code, 1 AS o FROM tech_def
      UNION ALL SELECT DISTINCT type_idx, 'Scale_Basis_Value', 2 FROM tech_def
      UNION ALL SELECT DISTINCT type_idx, p_code, 3 FROM tech_def WHERE p_code IS NOT NULL
      UNION ALL SELECT DISTINCT type_idx, q_code, 4 FROM tech_def WHERE q_code IS NOT NULL
      UNION ALL SELECT DISTINCT type_idx, 'Ref_ID', 5 FROM tech_def WHERE ord = 1) AS x
JOIN tech."ParamDefn" p ON p."Code" = x.code
GROUP BY t, p."ID";

INSERT INTO tech."TechID2Param" ("TechID", "TechName", "ParamID", "ParamVal")
SELECT t."Index", t."Name", p."ID", v.val
FROM tech_def d
JOIN tech."Technology" t ON t."Name" = d.name
CROSS JOIN LATERAL (VALUES ('Scale_Basis_Type', d.sb_type),
                           ('Scale_Basis_Value', d.sb_val::text),
                           (d.p_code, d.p_val),
                           (d.q_code, d.q_val),
                           ('Ref_ID', (SELECT b.name FROM tech_def b WHERE b.type_idx = d.type_idx AND b.ord = 6 AND d.ord < 5))
                   ) AS v (code, val)
JOIN tech."ParamDefn" p ON p."Code" = v.code
WHERE v.val IS NOT NULL;

-- Default code technologies of lighting and lamp technologies.
INSERT INTO tech."CodeLtgTech" ("TechID", "Code_TechID", "TechApplication")
SELECT d.name, c.name, CASE WHEN d.ord % 2 = 1 THEN 'Retrofit' ELSE 'New construction' END
FROM tech_def d
JOIN tech_def c ON c.type_idx = d.type_idx AND c.ord = 5
WHERE d.type_idx IN (1, 2, 15) AND d.ord <= 4;
INSERT INTO tech."CodeLtgTech" VALUES ('LED-Troffer-2x4-33W', 'FL-T8-3L-4ft-88W', 'Replacement of existing T8');

-- ================================================================ measure families

-- One row per family of measures; each family yields n x scale measures.
--   shape        the applicability combinations of its impact sets (see shape_row)
--   qk           qualifier kind: none, tiers, os, dates, one
--   b_*          impacts per unit in a mild climate; w_* how they split over cooling,
--                base load and electric heat; ie_k the interactive effect on the whole building
--   status_mode  vary: the statuses cycle over the family's measures; avail: all Available;
--                proposed: all Proposed
--   ver_mode     alt: TARN and ExAnte versions alternate; tarn: TARN2019 only; two: two TARN versions
--   techbased    all, nopre (no pre-existing technology), nopre_alt (none for even measures),
--                odd (technologies for odd measures only), none
--   only_db      the database the family exists in, or NULL for both
CREATE TEMP TABLE fam (
    ord integer, code text, n integer, type_idx integer, usecat text, usesub text, sector text,
    meastype text, calc text, scalebasis text, ietable text, shape text, qk text, normunit text,
    b_kwh double precision, b_kw double precision, b_therm double precision,
    w_cool double precision, w_base double precision, w_heat double precision, ie_k double precision,
    std_ratio double precision, sat text, apptypes text[], eul text, rul text, ntg text, gsia text,
    eprof text, gprof text, descr text, techbased text, wtgroup text, status_mode text, ver_mode text,
    only_db text, costtype text, gen double precision, labor double precision, matl double precision,
    hrs double precision, laborcat text, adj text, std_cost boolean);
INSERT INTO fam VALUES
    (1, 'RTSTAT', 1, 9, 'HVAC', 'HVACCtrl', 'Res', 'Standard', 'Standard', NULL, NULL, 'RES', 'none', 'Household',
     210, 0.11, 16, 0.7, 0.05, 0.3, 0.0, 0.55, 'ErRobNc', '{REA,ROB}', 'HVAC-Tstat', NULL, 'Res-Tstat', 'Res-Tstat-ISR',
     'TARN:HVAC_Res_Cool', 'TARN:Res_SpaceHeat', 'Smart thermostat replacing a manual or programmable thermostat',
     'all', 'ResVintEx', 'vary', 'two', NULL, 'Full', 0, 35, 185, 1.0, 'HVAC Technician', 'Res', false),
    (2, 'RHPUMP', 1, 6, 'HVAC', 'HP', 'Res', 'Standard', 'Standard', NULL, NULL, 'RES', 'tiers', 'Cap-Tons',
     640, 0.42, 0, 0.6, 0.0, 0.5, 0.0, 0.6, 'ER', '{ER,ROB}', 'HVAC-HP', 'HVAC-HP', 'Res-HVAC', 'Def-GSIA',
     'TARN:HVAC_Res_Cool', NULL, 'Residential split heat pump, efficiency tiers',
     'all', 'ResVintEx', 'avail', 'alt', NULL, 'Full', 0, 420, 1650, 6.0, 'HVAC Technician', 'HVAC', true),
    (3, 'RFURN', 1, 7, 'HVAC', 'Heat', 'Res', 'Standard', 'Standard', NULL, NULL, 'RES', 'one', 'Cap-kBTUh',
     3.5, 0.0006, 2.9, 0.0, 1.0, 0.0, 0.0, 0.5, 'RobNc', '{ROB,NC}', 'HVAC-Furn', NULL, 'Res-HVAC', 'Def-GSIA',
     'TARN:HVAC_Res_Fan', 'TARN:Res_SpaceHeat', 'Condensing gas furnace replacing a standard furnace',
     'nopre', 'ResVintEx', 'vary', 'alt', NULL, 'Incremental', 0, 3.5, 9.5, 0.05, 'HVAC Technician', 'HVAC', false),
    (4, 'CLEDFIX', 2, 2, 'Lighting', 'LtgInt', 'Com', 'Standard', 'Standard', NULL, NULL, 'COM', 'none', 'Fixture',
     145, 0.029, 0, 0.08, 1.0, 0.0, 0.6, 0.45, 'ErRobNc', '{RET,NC}', 'ILtg-Fix', NULL, 'Com-Ltg', 'Com-Ltg-ISR',
     'TARN:Indoor_Ltg', 'TARN:Com_SpaceHeat', 'LED troffer or high-bay replacing fluorescent fixtures',
     'all', 'ComBldgAvg', 'vary', 'alt', NULL, 'Full', 0, 38, 96, 0.6, 'Electrician', 'Ltg', true),
    (5, 'CLEDLMP', 2, 1, 'Lighting', 'LtgInt', 'Com', 'Basis', 'Scaled', 'Delta', NULL, 'COM', 'os', 'Lamp',
     3.2, 0.0007, 0, 0.08, 1.0, 0.0, 0.6, 0.5, 'RobNc', '{ROB}', 'ILtg-Lamp', NULL, 'Com-Ltg', 'Com-Ltg-ISR',
     'TARN:Indoor_Ltg', 'TARN:Com_SpaceHeat', 'LED lamp replacing halogen or incandescent lamps, per watt reduced',
     'nopre_alt', NULL, 'avail', 'alt', NULL, 'Incremental', 0, 0, 4.25, 0.0, 'NA', 'NONE', false),
    (6, 'CECON', 2, 10, 'HVAC', 'HVACCtrl', 'Com', 'Standard', 'Standard', NULL, NULL, 'COM', 'tiers', 'Cap-Tons',
     175, 0.021, 0.4, 1.0, 0.1, 0.0, 0.0, 0.5, 'ErRul', '{RC,REA}', 'HVAC-Econ', 'HVAC-Econ', 'Com-HVAC', 'Def-GSIA',
     'TARN:Com_Cool', 'TARN:Com_SpaceHeat', 'Air-side economizer repair and controls upgrade',
     'all', 'ComBldgAvg', 'vary', 'alt', NULL, 'Full', 0, 120, 310, 2.5, 'Controls Technician', 'HVAC', false),
    (7, 'CCHILL', 2, 8, 'HVAC', 'Cool', 'Com', 'Basis', 'Scaled', 'BaseRatio', NULL, 'COM', 'dates', 'Cap-Tons',
     410, 0.17, 0, 1.0, 0.0, 0.0, 0.0, 0.55, 'ErRobNc', '{ROB,NC,ER}', 'HVAC-Chill', 'HVAC-Chill', 'Com-HVAC', 'Def-GSIA',
     'TARN:Com_Cool', NULL, 'High-efficiency water chiller, scaled by capacity and efficiency ratio',
     'odd', NULL, 'avail', 'alt', NULL, 'Incremental', 0, 45, 160, 0.4, 'Millwright', 'HVAC', false),
    (8, 'RREFR', 2, 17, 'AppPlug', 'Appl', 'Res', 'Standard', 'Standard', NULL, NULL, 'APPL', 'none', 'Each',
     64, 0.0078, 0, 0.0, 1.0, 0.0, 0.0, 0.6, 'ErRobNc', '{ROB,ER}', 'Appl-Refg', 'Appl-Refg', 'Appl-Res', 'Def-GSIA',
     'TARN:Res_Appl', NULL, 'Efficient refrigerator replacing a standard or old unit',
     'all', NULL, 'vary', 'alt', NULL, 'Full', 0, 45, 780, 0.75, 'Appliance Installer', 'Res', true),
    (9, 'RCLW', 1, 18, 'AppPlug', 'Appl', 'Res', 'Standard', 'Standard', NULL, NULL, 'APPL', 'tiers', 'Each',
     92, 0.012, 8.5, 0.0, 1.0, 0.0, 0.0, 0.65, 'RobNc', '{ROB}', 'Appl-ClWsh', NULL, 'Appl-Res', 'Def-GSIA',
     'TARN:Res_Appl', 'TARN:Res_WtrHeat', 'Efficient clothes washer, efficiency tiers',
     'nopre', NULL, 'vary', 'alt', NULL, 'Incremental', 0, 0, 140, 0.0, 'Appliance Installer', 'Res', false),
    (10, 'CVFD', 1, 19, 'AppPlug', 'Motor', 'Com', 'NA', 'Standard', NULL, NULL, 'COM', 'none', 'HP',
     1140, 0.12, 0, 0.4, 0.6, 0.0, 0.0, 0.7, 'ErRul', '{REA}', 'Motors-VFD', NULL, 'Com-Default', 'Def-GSIA',
     'TARN:Motors', NULL, 'Variable frequency drive on a fan or pump motor',
     'none', NULL, 'vary', 'alt', NULL, 'Full', 0, 55, 165, 1.5, 'Electrician', 'CZ', false),
    (11, 'CINSUL', 1, 11, 'BldgEnv', 'Insul', 'Com', 'NA', 'Standard', NULL, NULL, 'COM', 'dates', 'Area-ft2',
     0.34, 0.00031, 0.028, 0.6, 0.0, 0.4, 0.0, 0.5, 'RobNc', '{REA,NC}', 'BldgEnv-Insul', NULL, 'Com-Default', 'Def-GSIA',
     'TARN:Bldg_Env', 'TARN:Com_SpaceHeat', 'Roof insulation added above the ceiling',
     'none', NULL, 'vary', 'alt', NULL, 'Full', 0, 0.55, 0.85, 0.012, 'Insulation Installer', 'CZ', false),
    (12, 'RHPWH', 2, 14, 'WtrHeat', 'WHHP', 'Res', 'Standard', 'DirectIE', NULL, 'IE_WtrHt_Res', 'IERES', 'none', 'Each',
     1850, 0.27, 0, 0.0, 1.0, 0.0, 0.0, 0.6, 'RobNc', '{ROB,NC}', 'WtrHt-HPWH', NULL, 'Res-Default', 'Def-GSIA',
     'TARN:WtrHt_Res', NULL, 'Heat pump water heater replacing an electric resistance water heater',
     'all', NULL, 'avail', 'alt', NULL, 'Full', 0, 350, 1450, 4.0, 'Plumber', 'Res', true),
    (13, 'CLEDIE', 2, 2, 'Lighting', 'LtgInt', 'Com', 'Standard', 'DirectIE', NULL, 'IE_Ltg_Com', 'IECOM', 'dates', 'Fixture',
     150, 0.031, 0, 0.0, 1.0, 0.0, 0.0, 0.45, 'ErRobNc', '{RET}', 'ILtg-Fix', NULL, 'Com-Ltg', 'Com-Ltg-ISR',
     'TARN:Indoor_Ltg', 'TARN:Com_SpaceHeat', 'LED fixture with interactive effects on the HVAC system',
     'all', NULL, 'avail', 'alt', NULL, 'Full', 0, 40, 105, 0.6, 'Electrician', 'Ltg', true),
    (14, 'CLEDSIE', 1, 1, 'Lighting', 'LtgInt', 'Com', 'Standard', 'ScaledDirectIE', 'Delta', 'IE_Ltg_Com', 'IEANY', 'none', 'Lamp',
     3.1, 0.00068, 0, 0.0, 1.0, 0.0, 0.0, 0.5, 'RobNc', '{ROB}', 'ILtg-Lamp', NULL, 'Com-Ltg', 'Com-Ltg-ISR',
     'TARN:Indoor_Ltg', NULL, 'LED lamp per watt reduced, with interactive effects',
     'all', NULL, 'avail', 'alt', NULL, 'Incremental', 0, 0, 4.0, 0.0, 'NA', 'NONE', false),
    (15, 'CCASE', 1, 15, 'Refrig', 'RefCase', 'Com', 'Standard', 'DirectIE', NULL, 'IE_Refg_Com', 'IEREFG', 'none', 'Length-ft',
     47, 0.0058, 0, 0.0, 1.0, 0.0, 0.0, 0.55, 'ErRul', '{RET}', 'Refg-CaseLtg', NULL, 'Com-Default', 'Def-GSIA',
     'TARN:Refg', NULL, 'LED display case lighting replacing fluorescent case lighting',
     'all', NULL, 'avail', 'alt', NULL, 'Full', 0, 6, 19, 0.1, 'Refrigeration Tech', 'CZ', false),
    (16, 'XLEDCMP', 3, 2, 'Lighting', 'LtgInt', 'Com', 'Component', 'Standard', NULL, NULL, 'COM', 'none', 'Fixture',
     150, 0.03, 0, 0.08, 1.0, 0.0, 0.6, 0.45, 'ErRobNc', '{RET}', 'ILtg-Fix', NULL, 'Com-Ltg', 'Com-Ltg-ISR',
     'TARN:Indoor_Ltg', 'TARN:Com_SpaceHeat', 'LED fixture size class, component of a program-level measure',
     'all', NULL, 'avail', 'tarn', NULL, 'Full', 0, 36, 92, 0.6, 'Electrician', 'Ltg', false),
    (17, 'XLEDPRG', 1, 2, 'Lighting', 'LtgInt', 'Com', 'Standard', 'CrossMeasWtd', NULL, NULL, 'XM', 'none', 'Fixture',
     0, 0, 0, 0, 0, 0, 0, 0, 'ErRobNc', '{RET,NC}', 'ILtg-Fix', NULL, 'Com-Ltg', 'Com-Ltg-ISR',
     'TARN:Indoor_Ltg', 'TARN:Com_SpaceHeat', 'Program-level LED fixture measure weighted over size classes',
     'all', NULL, 'avail', 'tarn', NULL, 'Full', 0, 37, 95, 0.6, 'Electrician', 'Ltg', false),
    (18, 'PROPLED', 1, 4, 'Lighting', 'LtgExt', 'Com', 'Standard', 'Standard', NULL, NULL, 'APPL', 'none', 'Fixture',
     420, 0.0, 0, 0.0, 1.0, 0.0, 0.0, 0.5, 'RobNc', '{RET}', 'ILtg-Fix', NULL, 'Com-Ltg', 'Def-GSIA',
     'TARN:Outdoor_Ltg', NULL, 'Exterior LED area lighting (proposed for the next update)',
     'all', NULL, 'proposed', 'tarn', 'currentbp', 'Full', 0, 85, 260, 1.5, 'Electrician', 'Ltg', false);

DELETE FROM fam WHERE only_db IS NOT NULL AND only_db <> (SELECT dbname FROM settings);

-- Status cycle of the families whose statuses vary.
CREATE TEMP TABLE status_cycle (pos integer PRIMARY KEY, status text);
INSERT INTO status_cycle VALUES
    (0, 'Available'), (1, 'Available'), (2, 'Proposed'), (3, 'NotAvailable'),
    (4, 'Available'), (5, 'Other'), (6, NULL), (7, 'Available');

-- ================================================================ measures

CREATE TEMP TABLE msr AS
WITH base AS (
    SELECT f.*, k, row_number() OVER (ORDER BY f.ord, k) AS g
    FROM fam f CROSS JOIN settings s
    CROSS JOIN LATERAL generate_series(1, f.n * s.scale) AS k
), versioned AS (
    SELECT b.*, v.ver, v.vord
    FROM base b
    CROSS JOIN LATERAL (
        SELECT * FROM (VALUES
            (CASE b.ver_mode
                 WHEN 'tarn' THEN 'TARN2019'
                 WHEN 'two' THEN 'TARN2016'
                 ELSE CASE WHEN b.g % 2 = 1 THEN 'TARN' || (2016 + 3 * (b.k % 2)) ELSE 'ExAnte' || (2019 + 2 * (b.k % 2)) END
             END, 1),
            (CASE WHEN b.ver_mode = 'two' THEN 'TARN2019' END, 2)) AS v (ver, vord)
        WHERE v.ver IS NOT NULL) AS v
)
SELECT v.*,
       v.code || '-' || lpad(v.k::text, 3, '0') AS mid,
       v.ver LIKE 'TARN%' AS tarn,
       CASE WHEN v.ver LIKE 'TARN%' THEN 'TARN' ELSE 'ExAnte' END AS verprefix,
       row_number() OVER (PARTITION BY v.status_mode = 'vary' ORDER BY v.g, v.vord) - 1 AS vary_seq
FROM versioned v;

ALTER TABLE msr ADD COLUMN pa text, ADD COLUMN status text, ADD COLUMN qgroup text, ADD COLUMN start_date date,
    ADD COLUMN expiry_date date, ADD COLUMN mtech text, ADD COLUMN stech text, ADD COLUMN ptech text,
    ADD COLUMN block integer;

UPDATE msr SET
    pa = CASE
             WHEN tarn THEN 'Any'
             WHEN g % 12 = 0 THEN 'All'
             WHEN shape = 'RES' THEN (ARRAY['PGE', 'SCE', 'SDG', 'SCG'])[(g / 2) % 4 + 1]
             ELSE (ARRAY['PGE', 'SCE', 'SDG', 'SCG', 'Oth'])[(g / 2) % 5 + 1]
         END,
    status = CASE
                 WHEN status_mode = 'avail' THEN 'Available'
                 WHEN status_mode = 'proposed' THEN 'Proposed'
                 WHEN ver_mode = 'two' AND vord = 1 THEN 'NotAvailable'
                 ELSE (SELECT c.status FROM status_cycle c WHERE c.pos = vary_seq % 8)
             END,
    qgroup = CASE WHEN qk = 'none' THEN 'None' ELSE mid || '-Q' END,
    start_date = CASE WHEN ver_mode = 'two' AND vord = 2 THEN date '2019-01-01' ELSE date '2013-01-01' END,
    expiry_date = CASE
                      WHEN ver_mode = 'two' AND vord = 1 THEN date '2018-12-31'
                      WHEN k % 3 = 0 THEN date '2023-12-31'
                  END,
    block = (k - 1) / 3 + 1;

-- Technologies: option 1-4 by measure number, code baseline 5, pre-existing baseline 6.
UPDATE msr m SET
    mtech = (SELECT name FROM tech_def d WHERE d.type_idx = m.type_idx AND d.ord = (m.k - 1) % 4 + 1),
    stech = (SELECT name FROM tech_def d WHERE d.type_idx = m.type_idx AND d.ord = 5),
    ptech = CASE WHEN m.techbased = 'nopre' OR (m.techbased = 'nopre_alt' AND m.k % 2 = 0) THEN NULL
                 ELSE (SELECT name FROM tech_def d WHERE d.type_idx = m.type_idx AND d.ord = 6) END
WHERE m.techbased IN ('all', 'nopre', 'nopre_alt') OR (m.techbased = 'odd' AND m.k % 2 = 1);

-- Qualifiers, one group per measure that has any.
CREATE TEMP TABLE mq AS
SELECT m.mid, m.ver AS mver, m.qgroup, q.*
FROM msr m
CROSS JOIN LATERAL (VALUES
    ('tiers', 'Tier1_2013', m.mid || '-T1', 'Tier1', m.verprefix || '2013', date '2013-01-01', date '2016-12-31', 1),
    ('tiers', 'Tier1_2017', m.mid || '-T1', 'Tier1', m.verprefix || '2017', date '2017-01-01', NULL::date, 2),
    ('tiers', 'Tier2', m.mid || '-T2', 'Tier2', m.verprefix || '2015', date '2015-01-01', NULL::date, 3),
    ('os', 'Std', m.mid, NULL, m.ver, date '2015-01-01', NULL::date, 1),
    ('os', 'Std_OS', m.mid || '-OS', NULL, m.ver, date '2016-01-01', NULL::date, 2),
    ('dates', 'Pre2016', m.mid, NULL, m.verprefix || '2013', date '2013-01-01', date '2015-12-31', 1),
    ('dates', 'Post2016', m.mid, NULL, m.verprefix || '2016', date '2016-01-01', NULL::date, 2),
    ('one', 'Single', m.mid, 'Std', m.ver, date '2013-01-01', NULL::date, 1)
) AS q (qk, qual, ei, opt, qver, qstart, qexpiry, qorder)
WHERE q.qk = m.qk;

INSERT INTO meas."MeasQual" ("MeasQualifierGroup", "MeasQualifier", "EnergyImpactID", "MeasOption", "Version",
                             "StartDate", "ExpiryDate", "Order", "Comment")
SELECT qgroup, qual, ei, opt, qver, qstart, qexpiry, qorder,
       CASE qorder WHEN 1 THEN 'Default qualifier of ' || mid END
FROM mq;

INSERT INTO meas."MeasQualDesc" VALUES
    ('Tier1_2013', 'Tier 1 efficiency, 2013 to 2016 impacts'),
    ('Tier1_2017', 'Tier 1 efficiency, impacts from 2017'),
    ('Tier2', 'Tier 2 (highest) efficiency'),
    ('Std', 'Standard installation'),
    ('Std_OS', 'Oversized replacement: savings from the total pre-existing load'),
    ('Pre2016', 'Impacts for installations before 2016'),
    ('Post2016', 'Impacts for installations from 2016'),
    ('Single', 'Only qualifier of the measure'),
    ('None', 'Measure without qualifiers');

-- Impact set of a measure without qualifiers: its own ID and version; with qualifiers:
-- the first qualifier's.
ALTER TABLE msr ADD COLUMN ei text;
UPDATE msr m SET ei = coalesce((SELECT q.ei FROM mq q WHERE q.mid = m.mid AND q.mver = m.ver AND q.qorder = 1), m.mid);

CREATE TEMP TABLE tech_scale AS
SELECT d.name, d.sb_type, d.sb_val, d.descr, t."defEULCode" AS eulcode
FROM tech_def d JOIN tech."TechType" t ON t."Index" = d.type_idx;

INSERT INTO meas."Measure"
SELECT m.mid, m.ver,
       CASE WHEN m.tarn THEN m.ver || ' update' ELSE m.pa || ' workpaper ' || substr(m.ver, 7) END,
       m.descr || ' (' || m.mid || ')',
       CASE WHEN m.tarn THEN 'Regulator deemed values, ' || m.ver ELSE 'Program administrator workpaper' END,
       m.pa, m.status,
       CASE WHEN s.review THEN CASE WHEN m.status = 'Proposed' THEN 'Under Review' ELSE 'Reviewed' END END,
       m.meastype, m.start_date, m.expiry_date, m.qgroup, m.ei, m.calc, m.ietable,
       m.scalebasis, m.mid || '-MC', CASE WHEN m.std_cost THEN m.mid || '-SC' END, m.eul, m.rul,
       m.mtech, m.stech, m.ptech, mt.descr, st.descr, pt.descr,
       CASE WHEN m.calc LIKE '%Scale%' THEN
           CASE WHEN m.mtech IS NULL THEN 60
                WHEN m.scalebasis = 'Delta' THEN pg_temp.rnd(pt.sb_val - mt.sb_val, 6)
                ELSE pg_temp.rnd(mt.sb_val * (pt.sb_val - 1), 6) END END,
       CASE WHEN m.calc LIKE '%Scale%' THEN
           CASE WHEN m.mtech IS NULL THEN 36
                WHEN m.scalebasis = 'Delta' THEN pg_temp.rnd(st.sb_val - mt.sb_val, 6)
                ELSE pg_temp.rnd(mt.sb_val * (st.sb_val - 1), 6) END END,
       m.sat, m.mtech IS NOT NULL,
       CASE WHEN m.calc = 'CrossMeasWtd' THEN 'XM-LEDFIX-' || m.k ELSE m.wtgroup END,
       m.usecat, m.usesub, t."TechGroup", t."TechType",
       CASE WHEN m.k = 1 THEN 'Representative measure of its family' END,
       CASE WHEN s.review AND m.status = 'Proposed' THEN 'Awaiting the workpaper disposition' END
FROM msr m
CROSS JOIN settings s
JOIN tech."TechType" t ON t."Index" = m.type_idx
LEFT JOIN tech_scale mt ON mt.name = m.mtech
LEFT JOIN tech_scale st ON st.name = m.stech
LEFT JOIN tech_scale pt ON pt.name = m.ptech;

-- Scaled measures without a pre-existing technology take the code baseline's value.
UPDATE meas."Measure" SET "PreScaleVal" = "StdScaleVal"
WHERE "EnImpCalcType" LIKE '%Scale%' AND "PreScaleVal" IS NULL;

INSERT INTO exante."Measure"
SELECT "MeasureID", "Version", "EnergyImpactID", "Description", "PreDesc", "StdDesc", "MeasDesc", "MeasCostID",
       "StdCostID", "EUL_ID", "RUL_ID", "UseCategory", "UseSubCategory", "TechGroup", "TechType",
       "MeasQualifierGroup", "StartDate", "ExpiryDate"
FROM meas."Measure";

INSERT INTO meas."MeasureExt" ("Index", "MeasureID", "Version", "VersionSource", "Description", "SourceDesc", "PA",
    "Status", "ReviewStatus", "MeasType", "StartDate", "ExpiryDate", "MeasQualifierGroup", "EnergyImpactID",
    "EnImpCalcType", "IETableName", "ImpScaleBasis", "MeasCostID", "StdCostID", "EUL_ID", "RUL_ID", "MeasTechID",
    "StdTechID", "PreTechID", "BaseTechID", "MeasDesc", "StdDesc", "PreDesc", "MsrEULCode", "PreEULCode",
    "MsScaleBas", "MsScaleVal", "CdScaleBas", "CdScaleVal", "ExScaleBas", "ExScaleVal", "PreScaleVal", "StdScaleVal",
    "SupportedAppType", "TechBased", "WeightGroupID", "MsrQualifier", "UseCategory", "UseSubCategory", "TechGroup",
    "TechType", "UseCatName", "UseSubCatName", "TechGroupName", "TechTypeName", "Comment", "ReviewComment")
SELECT row_number() OVER (ORDER BY m."MeasureID", m."Version"), m."MeasureID", m."Version", m."VersionSource",
       m."Description", m."SourceDesc", m."PA", m."Status", m."ReviewStatus", m."MeasType", m."StartDate",
       m."ExpiryDate", m."MeasQualifierGroup", m."EnergyImpactID", m."EnImpCalcType", m."IETableName",
       m."ImpScaleBasis", m."MeasCostID", m."StdCostID", m."EUL_ID", m."RUL_ID", m."MeasTechID", m."StdTechID",
       m."PreTechID", m."PreTechID", m."MeasDesc", m."StdDesc", m."PreDesc", mt.eulcode, pt.eulcode,
       mt.sb_type, mt.sb_val, st.sb_type, st.sb_val, pt.sb_type, pt.sb_val, m."PreScaleVal", m."StdScaleVal",
       m."SupportedAppType", m."TechBased", m."WeightGroupID", NULL, m."UseCategory", m."UseSubCategory",
       m."TechGroup", m."TechType", uc."UseCategoryDesc", us."UseSubCategoryDesc", tg."TechGroupDesc",
       tt."TechTypeDesc", m."Comment", m."ReviewComment"
FROM meas."Measure" m
LEFT JOIN tech_scale mt ON mt.name = m."MeasTechID"
LEFT JOIN tech_scale st ON st.name = m."StdTechID"
LEFT JOIN tech_scale pt ON pt.name = m."PreTechID"
JOIN tech."UseCategory" uc ON uc."UseCategory" = m."UseCategory"
JOIN tech."UseSubCategory" us ON us."UseCategory" = m."UseCategory" AND us."UseSubCategory" = m."UseSubCategory"
JOIN tech."TechGroup" tg ON tg."TechGroup" = m."TechGroup"
JOIN tech."TechType" tt ON tt."TechGroup" = m."TechGroup" AND tt."TechType" = m."TechType";

-- The template row that measure lists skip.
INSERT INTO meas."MeasureExt" ("Index", "MeasureID", "Version", "Description", "MeasQualifierGroup", "TechBased", "Comment")
VALUES (0, 'TEMPLATE', 'NA', 'Template for new measure definitions', 'None', false, 'Not a measure');

-- ================================================================ energy impacts

-- Climate of each location: cooling and heating load relative to a mild climate.
CREATE TEMP TABLE locf (loc text PRIMARY KEY, cf double precision, hf double precision);
INSERT INTO locf VALUES
    ('CZ01', 0.25, 1.60), ('CZ02', 0.80, 1.20), ('CZ03', 0.45, 1.10), ('CZ04', 0.90, 1.00),
    ('CZ05', 0.40, 1.10), ('CZ06', 0.70, 0.60), ('CZ07', 0.60, 0.50), ('CZ08', 1.00, 0.55),
    ('CZ09', 1.20, 0.65), ('CZ10', 1.40, 0.70), ('CZ11', 1.50, 1.10), ('CZ12', 1.20, 1.00),
    ('CZ13', 1.60, 0.90), ('CZ14', 1.60, 1.00), ('CZ15', 2.20, 0.30), ('CZ16', 0.90, 1.80),
    ('IOU', 1.00, 1.00), ('Any', 1.00, 1.00);

CREATE TEMP TABLE vintf (vint text PRIMARY KEY, vf double precision);
INSERT INTO vintf VALUES
    ('1975', 1.35), ('1985', 1.20), ('1996', 1.05), ('2003', 0.95), ('2007', 0.90), ('2011', 0.85),
    ('2014', 0.80), ('Ex', 1.10), ('New', 0.75), ('Any', 1.00);

-- Which loads an HVAC type has: cooling, gas heat, electric heat.
CREATE TEMP TABLE hvacf (hvac text PRIMARY KEY, cool_on double precision, heat_gas double precision, heat_elec double precision);
INSERT INTO hvacf VALUES
    ('rDXGF', 1, 1, 0), ('rDXHP', 1, 0, 1), ('rDXOH', 1, 0, 0.5), ('rNCGF', 0, 1, 0), ('rNCEH', 0, 0, 1),
    ('cAV', 1.1, 1, 0), ('cDXGF', 1, 1, 0), ('cDXHP', 1, 0, 1), ('cPVAV', 0.9, 1, 0), ('Any', 1, 0.8, 0.2);

-- Program administrators' territories, as climate zones.
CREATE TEMP TABLE terr (pa text, loc text);
INSERT INTO terr
SELECT 'PGE', 'CZ' || lpad(z::text, 2, '0') FROM unnest(ARRAY[1, 2, 3, 4, 5, 11, 12, 13, 16]) AS z
UNION ALL SELECT 'SCE', 'CZ' || lpad(z::text, 2, '0') FROM unnest(ARRAY[6, 8, 9, 10, 13, 14, 15, 16]) AS z
UNION ALL SELECT 'SDG', 'CZ' || lpad(z::text, 2, '0') FROM unnest(ARRAY[7, 10, 14, 15]) AS z
UNION ALL SELECT 'Any', 'CZ' || lpad(z::text, 2, '0') FROM generate_series(1, 16) AS z;

CREATE TEMP TABLE cz AS SELECT 'CZ' || lpad(z::text, 2, '0') AS loc FROM generate_series(1, 16) AS z;
CREATE TEMP TABLE com_bt (bt text);
INSERT INTO com_bt VALUES ('Asm'), ('EPr'), ('ESe'), ('Gro'), ('Hsp'), ('Htl'), ('OfL'), ('OfS'), ('RFF'), ('RSD'), ('RtL'), ('RtS');

-- The applicability combinations of each shape of impact set, with a flag per row:
--   RES   residential weather-sensitive: IOUs x 3 homes x 8 vintages x 5 HVAC x CZ01-16 + IOU
--   COM   commercial: Any x 12 building types x 3 vintages x 4 HVAC x CZ01-16
--   APPL  appliances: 7 PA codes x 4 home types x CZ01-16 + IOU
--   IECOM, IEANY, IERES, IEREFG  end-use rows of the interactive-effects measures, keyed so
--         that every select of the client's interactive-effects union finds rows
CREATE TEMP TABLE shape_row (shape text, pa text, bt text, vint text, hvac text, loc text, flag integer);
INSERT INTO shape_row
SELECT 'RES', pa, bt, vint, hvac, loc,
       CASE WHEN vint = 'Ex' OR loc = 'IOU' THEN 2
            WHEN hvac = 'rDXOH' THEN 3
            WHEN vint = '2011' AND loc IN ('CZ01', 'CZ02') THEN 0
            ELSE 1 END
FROM unnest(ARRAY['PGE', 'SCE', 'SDG', 'SCG']) AS pa,
     unnest(ARRAY['SFm', 'MFm', 'DMo']) AS bt,
     unnest(ARRAY['1975', '1985', '1996', '2003', '2007', '2011', 'Ex', 'New']) AS vint,
     unnest(ARRAY['rDXGF', 'rDXHP', 'rNCGF', 'rNCEH', 'rDXOH']) AS hvac,
     (SELECT loc FROM cz UNION ALL SELECT 'IOU') AS l (loc);
INSERT INTO shape_row
SELECT 'COM', 'Any', bt, vint, hvac, loc,
       CASE WHEN vint = '1985' AND loc = 'CZ16' THEN 0
            WHEN hvac = 'cPVAV' AND loc = 'CZ01' THEN 3
            ELSE 1 END
FROM com_bt, unnest(ARRAY['1985', 'Ex', 'New']) AS vint, unnest(ARRAY['cAV', 'cDXGF', 'cDXHP', 'cPVAV']) AS hvac, cz;
INSERT INTO shape_row
SELECT 'APPL', pa, bt, 'Any', 'Any', loc, CASE WHEN pa = 'All' THEN 2 ELSE 1 END
FROM unnest(ARRAY['PGE', 'SCE', 'SDG', 'SCG', 'Oth', 'Any', 'All']) AS pa,
     unnest(ARRAY['SFm', 'MFm', 'DMo', 'Res']) AS bt,
     (SELECT loc FROM cz UNION ALL SELECT 'IOU') AS l (loc);
INSERT INTO shape_row
SELECT 'IECOM', 'Any', bt, vint, 'Any', 'Any', 1
FROM unnest(ARRAY['Asm', 'EPr', 'Gro', 'Htl', 'OfL', 'OfS', 'RtL', 'RtS']) AS bt, unnest(ARRAY['Ex', 'New']) AS vint
UNION ALL
SELECT 'IECOM', 'Any', bt, vint, 'Any', loc, 1
FROM unnest(ARRAY['Hsp', 'RSD']) AS bt, unnest(ARRAY['Ex', 'New']) AS vint, cz
UNION ALL
SELECT 'IECOM', pa, bt, vint, 'Any', loc, 1
FROM (VALUES ('Any', 'ESe', 'Any', 'Any'),
             ('PGE', 'RFF', 'Ex', 'CZ03'), ('SCE', 'RFF', 'Ex', 'CZ06'), ('SDG', 'RFF', 'New', 'CZ07'),
             ('PGE', 'RFF', 'Any', 'CZ12'), ('SCE', 'RFF', 'Any', 'CZ09'),
             ('Any', 'RFF', 'Any', 'CZ10'), ('Any', 'RFF', 'Any', 'CZ13')) AS v (pa, bt, vint, loc);
INSERT INTO shape_row VALUES ('IEANY', 'Any', 'Any', 'Any', 'Any', 'Any', 1);
INSERT INTO shape_row
SELECT 'IERES', 'Any', bt, vint, 'Any', 'Any', 1
FROM unnest(ARRAY['MFm', 'DMo']) AS bt, unnest(ARRAY['Ex', 'New']) AS vint
UNION ALL
SELECT 'IERES', 'Any', 'SFm', vint, 'Any', loc, 1
FROM unnest(ARRAY['Ex', 'New']) AS vint, unnest(ARRAY['CZ03', 'CZ10', 'CZ12', 'CZ13']) AS loc;
INSERT INTO shape_row
SELECT 'IEREFG', 'Any', bt, vint, 'Any', 'Any', 1
FROM unnest(ARRAY['Gro', 'RtL']) AS bt, unnest(ARRAY['Ex', 'New']) AS vint;

-- Impact sets: a measure's own (ID, version), or one per qualifier.
CREATE TEMP TABLE iset AS
SELECT DISTINCT ON (ei, ver) ei, ver, fam_ord, os
FROM (SELECT m.ei, m.ver, m.ord AS fam_ord, false AS os FROM msr m WHERE m.qk = 'none' AND m.shape <> 'XM'
      UNION ALL
      SELECT q.ei, q.qver, m.ord, q.qual LIKE '%\_OS' FROM mq q JOIN msr m ON m.mid = q.mid AND m.ver = q.mver) AS s
ORDER BY ei, ver, fam_ord;

INSERT INTO exante."EnergyImpact"
SELECT s.ei, s.ver,
       CASE WHEN s.ver LIKE 'TARN%' THEN s.ver || ' update' ELSE 'Program workpaper ' || substr(s.ver, 7) END,
       make_date(substr(s.ver, length(s.ver) - 3)::integer, 6, 30),
       r.pa, r.bt, r.vint, r.hvac, r.loc, f.normunit, 1.0,
       CASE WHEN f.sector = 'Com' THEN 10000 ELSE 0 END,
       CASE WHEN f.scalebasis IS NOT NULL THEN 'per ' || sb.sb_type END,
       pg_temp.rnd(v.pre_kwh, 2), pg_temp.rnd(v.pre_kw, 5), pg_temp.rnd(v.pre_thm, 4),
       pg_temp.rnd((v.pre_kwh * v.wb_kwh), 2), pg_temp.rnd((v.pre_kw * v.wb_kw), 5),
       pg_temp.rnd((v.pre_thm + v.pre_kwh * v.wb_thm), 4),
       pg_temp.rnd(v.std_kwh, 2), pg_temp.rnd(v.std_kw, 5), pg_temp.rnd(v.std_thm, 4),
       pg_temp.rnd((v.std_kwh * v.wb_kwh), 2), pg_temp.rnd((v.std_kw * v.wb_kw), 5),
       pg_temp.rnd((v.std_thm + v.std_kwh * v.wb_thm), 4),
       f.eprof, f.gprof, r.flag
FROM iset s
JOIN fam f ON f.ord = s.fam_ord
LEFT JOIN tech_def sb ON sb.type_idx = f.type_idx AND sb.ord = 1
JOIN shape_row r ON r.shape = f.shape
JOIN locf l ON l.loc = r.loc
JOIN vintf vi ON vi.vint = r.vint
JOIN hvacf hv ON hv.hvac = r.hvac
CROSS JOIN LATERAL (SELECT pg_temp.h(s.ei || '|' || s.ver || '|' || r.pa || r.bt || r.vint || r.hvac || r.loc) AS j,
                           0.8 + 0.4 * pg_temp.h(r.bt) AS bf,
                           CASE WHEN s.os THEN 1.25 ELSE 1.0 END AS osf
                    OFFSET 0) AS x
CROSS JOIN LATERAL (SELECT
        f.b_kwh * vi.vf * x.bf * x.osf * (f.w_cool * hv.cool_on * l.cf + f.w_base + f.w_heat * hv.heat_elec * l.hf) * (0.9 + 0.2 * x.j) AS eu_kwh,
        f.b_kw * vi.vf * x.bf * x.osf * (f.w_cool * hv.cool_on * l.cf + f.w_base) * (0.92 + 0.16 * x.j) AS eu_kw,
        f.b_therm * vi.vf * x.bf * x.osf * hv.heat_gas * l.hf * (0.9 + 0.2 * x.j) AS eu_thm,
        f.std_ratio * (0.95 + 0.1 * pg_temp.h(x.j::text)) AS sr
    OFFSET 0) AS e
CROSS JOIN LATERAL (SELECT
        CASE WHEN r.vint = 'New' THEN e.eu_kwh * e.sr ELSE e.eu_kwh END AS pre_kwh,
        CASE WHEN r.vint = 'New' THEN e.eu_kw * e.sr ELSE e.eu_kw END AS pre_kw,
        CASE WHEN r.vint = 'New' THEN e.eu_thm * e.sr ELSE e.eu_thm END AS pre_thm,
        e.eu_kwh * e.sr AS std_kwh, e.eu_kw * e.sr AS std_kw, e.eu_thm * e.sr AS std_thm,
        1 + f.ie_k * hv.cool_on * l.cf * 0.15 AS wb_kwh,
        1 + f.ie_k * hv.cool_on * 0.35 AS wb_kw,
        -f.ie_k * 0.012 * hv.heat_gas * l.hf AS wb_thm
    OFFSET 0) AS v;

-- A few rows whose location has no description row: the impact queries never return them.
INSERT INTO exante."EnergyImpact"
SELECT e."EnergyImpactID", e."Version", e."VersionSource", e."LastMod", e."PA", e."BldgType", e."BldgVint",
       e."BldgHVAC", 'CZ17', e."NormUnit", e."NumUnit", e."MeasArea", e."ScaleBasis", e."APreEUkWh", e."APreEUkW",
       e."APreEUtherm", e."APreWBkWh", e."APreWBkW", e."APreWBtherm", e."AStdEUkWh", e."AStdEUkW", e."AStdEUtherm",
       e."AStdWBkWh", e."AStdWBkW", e."AStdWBtherm", e."ElecImpactProfileID", e."GasImpactProfileID", 1
FROM exante."EnergyImpact" e
WHERE e."EnergyImpactID" = 'RTSTAT-001' AND e."Version" = 'TARN2019'
  AND e."BldgType" = 'SFm' AND e."BldgVint" = 'Ex' AND e."BldgHVAC" = 'rDXGF' AND e."BldgLoc" = 'CZ12';

-- ---------------------------------------------------------------- cross-measure weights and impacts

-- Each cross-measure XLEDPRG-b combines the three components XLEDCMP of its block b.
INSERT INTO meas."XMeasDefn" ("Index", "XMeasWtGroup", "MeasureID", "WtSetID", "EnImpVersion", "Comment")
SELECT row_number() OVER (ORDER BY x.k, c.k), 'XM-LEDFIX-' || x.k, c.mid, 'XMW-' || x.k || '-' || ((c.k - 1) % 3 + 1),
       CASE WHEN x.k % 2 = 0 THEN x.ver END,
       'Size class ' || ((c.k - 1) % 3 + 1) || ' of ' || x.mid
FROM msr x
JOIN msr c ON c.code = 'XLEDCMP' AND c.block = x.k
WHERE x.code = 'XLEDPRG';

-- Weight sets: an all-"Any" weight per component, plus extra weight on large offices for the first.
INSERT INTO meas."XMeasWts" ("Index", "WtSetID", "PA", "BldgType", "BldgVint", "BldgLoc", "BldgHVAC", "MsrQualifier", "Weight")
SELECT row_number() OVER (ORDER BY d."Index", w.bt DESC), d."WtSetID", 'Any', w.bt, 'Any', 'Any', 'Any', NULL, w.weight
FROM meas."XMeasDefn" d
CROSS JOIN LATERAL (SELECT 'Any' AS bt, (d."Index" - 1) % 3 + 1.0 AS weight
                    UNION ALL
                    SELECT 'OfL', 2.0 WHERE (d."Index" - 1) % 3 = 0) AS w;

-- Cross-measure impacts: per key, the weighted mean over every matching (component row, weight).
INSERT INTO exante."EnergyImpact"
SELECT x.ei, e."Version",
       (array_agg(e."VersionSource" ORDER BY d."Index"))[1], date '2019-06-30',
       e."PA", e."BldgType", e."BldgVint", e."BldgHVAC", e."BldgLoc",
       (array_agg(e."NormUnit" ORDER BY d."Index"))[1],
       sum(w."Weight"::numeric)::double precision,
       (array_agg(e."MeasArea" ORDER BY d."Index"))[1],
       (array_agg(e."ScaleBasis" ORDER BY d."Index"))[1],
       (sum(w."Weight"::numeric * e."APreEUkWh"::numeric) / sum(w."Weight"::numeric))::double precision,
       (sum(w."Weight"::numeric * e."APreEUkW"::numeric) / sum(w."Weight"::numeric))::double precision,
       (sum(w."Weight"::numeric * e."APreEUtherm"::numeric) / sum(w."Weight"::numeric))::double precision,
       (sum(w."Weight"::numeric * e."APreWBkWh"::numeric) / sum(w."Weight"::numeric))::double precision,
       (sum(w."Weight"::numeric * e."APreWBkW"::numeric) / sum(w."Weight"::numeric))::double precision,
       (sum(w."Weight"::numeric * e."APreWBtherm"::numeric) / sum(w."Weight"::numeric))::double precision,
       (sum(w."Weight"::numeric * e."AStdEUkWh"::numeric) / sum(w."Weight"::numeric))::double precision,
       (sum(w."Weight"::numeric * e."AStdEUkW"::numeric) / sum(w."Weight"::numeric))::double precision,
       (sum(w."Weight"::numeric * e."AStdEUtherm"::numeric) / sum(w."Weight"::numeric))::double precision,
       (sum(w."Weight"::numeric * e."AStdWBkWh"::numeric) / sum(w."Weight"::numeric))::double precision,
       (sum(w."Weight"::numeric * e."AStdWBkW"::numeric) / sum(w."Weight"::numeric))::double precision,
       (sum(w."Weight"::numeric * e."AStdWBtherm"::numeric) / sum(w."Weight"::numeric))::double precision,
       (array_agg(e."ElecImpactProfileID" ORDER BY d."Index"))[1],
       (array_agg(e."GasImpactProfileID" ORDER BY d."Index"))[1],
       9
FROM msr x
JOIN meas."XMeasDefn" d ON d."XMeasWtGroup" = 'XM-LEDFIX-' || x.k
JOIN msr c ON c.mid = d."MeasureID"
JOIN exante."EnergyImpact" e ON e."EnergyImpactID" = c.ei AND e."Version" = c.ver AND e."Flag" > 0
JOIN meas."XMeasWts" w ON w."WtSetID" = d."WtSetID"
     AND w."PA" IN ('Any', e."PA") AND w."BldgType" IN ('Any', e."BldgType") AND w."BldgVint" IN ('Any', e."BldgVint")
     AND w."BldgLoc" IN ('Any', e."BldgLoc") AND w."BldgHVAC" IN ('Any', e."BldgHVAC")
WHERE x.code = 'XLEDPRG'
GROUP BY x.ei, e."Version", e."PA", e."BldgType", e."BldgVint", e."BldgHVAC", e."BldgLoc"
HAVING sum(w."Weight"::numeric) > 0;

-- ---------------------------------------------------------------- interactive-effects tables

-- Lighting savings also cut cooling (kWh/kWh, kW/kW above 1) and add heating (therm/kWh below 0).
CREATE TEMP TABLE ie_row AS
SELECT 'IE_Ltg_Com' AS tbl, t.pa, bt.bt, vint, hvac, t.loc
FROM terr t, com_bt bt, unnest(ARRAY['Ex', 'New']) AS vint, unnest(ARRAY['cAV', 'cDXGF', 'cDXHP', 'cPVAV']) AS hvac
UNION ALL
SELECT 'IE_Ltg_Com', 'Any', 'Any', vint, 'Any', 'Any' FROM unnest(ARRAY['Ex', 'New']) AS vint
UNION ALL
SELECT 'IE_WtrHt_Res', t.pa, bt, vint, hvac, t.loc
FROM terr t, unnest(ARRAY['SFm', 'MFm', 'DMo']) AS bt, unnest(ARRAY['Ex', 'New']) AS vint,
     unnest(ARRAY['rDXGF', 'rDXHP', 'rNCGF', 'rNCEH']) AS hvac
UNION ALL
SELECT 'IE_Refg_Com', 'Any', bt, vint, hvac, loc
FROM unnest(ARRAY['Gro', 'RtL', 'WRf']) AS bt, unnest(ARRAY['Ex', 'New']) AS vint,
     unnest(ARRAY['cAV', 'cDXGF']) AS hvac, cz
UNION ALL
SELECT 'IE_Refg_Com', t.pa, 'Gro', vint, 'cAV', t.loc
FROM terr t, unnest(ARRAY['Ex', 'New']) AS vint
WHERE t.pa <> 'Any';

CREATE TEMP TABLE ie_val AS
SELECT r.*,
       CASE r.tbl
           WHEN 'IE_Ltg_Com' THEN 1 + 0.09 * hv.cool_on * l.cf + 0.02 * j
           WHEN 'IE_Refg_Com' THEN 1.25 + 0.05 * l.cf + 0.02 * j
           ELSE 1 - 0.06 * hv.heat_elec * l.hf + 0.08 * hv.cool_on * l.cf + 0.02 * j
       END AS kwh,
       CASE r.tbl
           WHEN 'IE_Ltg_Com' THEN 1 + 0.22 * hv.cool_on + 0.03 * j
           WHEN 'IE_Refg_Com' THEN 1.30 + 0.03 * j
           ELSE 1 + 0.10 * hv.cool_on + 0.02 * j
       END AS kw,
       CASE r.tbl
           WHEN 'IE_Ltg_Com' THEN -0.011 * hv.heat_gas * l.hf * (0.9 + 0.2 * j)
           WHEN 'IE_Refg_Com' THEN -0.004 * hv.heat_gas * l.hf
           ELSE -0.009 * hv.heat_gas * l.hf * (0.9 + 0.2 * j)
       END AS thm
FROM ie_row r
JOIN locf l ON l.loc = r.loc
JOIN hvacf hv ON hv.hvac = r.hvac
CROSS JOIN LATERAL (SELECT pg_temp.h(r.tbl || r.pa || r.bt || r.vint || r.hvac || r.loc) AS j) AS x;

INSERT INTO ie."IE_Ltg_Com"
SELECT pa, bt, vint, hvac, loc, round(kwh::numeric, 3)::text, round(kw::numeric, 3)::text, round(thm::numeric, 4)::text
FROM ie_val WHERE tbl = 'IE_Ltg_Com';
INSERT INTO ie."IE_WtrHt_Res"
SELECT pa, bt, vint, hvac, loc, round(kwh::numeric, 3)::text, round(kw::numeric, 3)::text, round(thm::numeric, 4)::text
FROM ie_val WHERE tbl = 'IE_WtrHt_Res';
INSERT INTO ie."IE_Refg_Com"
SELECT pa, bt, vint, hvac, loc, round(kwh::numeric, 3)::text, round(kw::numeric, 3)::text, round(thm::numeric, 4)::text
FROM ie_val WHERE tbl = 'IE_Refg_Com';

-- ================================================================ cost-effectiveness inputs

INSERT INTO costeff."NTG" VALUES
    ('Res-Default', 'Any', 'Any', '2013-01-01', NULL, 0.85, 0.85, 'Residential default'),
    ('Res-Tstat', 'Any', 'Any', '2013-01-01', '2017-12-31', 0.60, 0.60, 'Residential thermostats'),
    ('Res-Tstat', 'Any', 'Any', '2018-01-01', NULL, 0.55, 0.55, 'Residential thermostats'),
    ('Res-HVAC', 'SFm', 'Any', '2013-01-01', NULL, 0.70, 0.75, 'Residential HVAC equipment'),
    ('Res-HVAC', 'MFm', 'Any', '2013-01-01', NULL, 0.65, 0.70, 'Residential HVAC equipment'),
    ('Res-HVAC', 'Any', 'Any', '2013-01-01', NULL, 0.68, 0.72, 'Residential HVAC equipment'),
    ('Com-Default', 'Any', 'Any', '2013-01-01', NULL, 0.80, 0.80, 'Non-residential default'),
    ('Com-Ltg', 'Any', 'Ex', '2013-01-01', NULL, 0.73, 1.00, 'Non-residential lighting'),
    ('Com-Ltg', 'Any', 'New', '2013-01-01', NULL, 0.60, 1.00, 'Non-residential lighting'),
    ('Com-Ltg', 'OfL', 'Ex', '2013-01-01', NULL, 0.69, 1.00, 'Non-residential lighting'),
    ('Com-HVAC', 'Any', 'Any', '2013-01-01', NULL, 0.65, 0.70, 'Non-residential HVAC'),
    ('Appl-Res', 'Any', 'Any', '2013-01-01', NULL, 0.55, 0.55, 'Residential appliances'),
    ('NonRes-DI', 'Any', 'Any', '2013-01-01', NULL, 0.95, 0.95, 'Direct installation');

INSERT INTO costeff."GSIA" VALUES
    ('Def-GSIA', 'Any', 'Any', 'Any', '2013-01-01', NULL, 1.00, 'Default: every unit installed'),
    ('Res-Tstat-ISR', 'Any', 'Any', 'Any', '2013-01-01', NULL, 0.95, 'Thermostat installation rate'),
    ('Res-Tstat-ISR', 'PGE', 'Any', 'Any', '2013-01-01', NULL, 0.93, 'Thermostat installation rate'),
    ('Com-Ltg-ISR', 'Any', 'Any', 'Any', '2013-01-01', NULL, 0.98, 'Lighting installation rate'),
    ('Com-Ltg-ISR', 'Any', 'OfL', 'Ex', '2013-01-01', NULL, 0.97, 'Lighting installation rate'),
    ('Com-Ltg-ISR', 'SCE', 'Any', 'Any', '2016-01-01', NULL, 0.96, 'Lighting installation rate');

-- Plain profile IDs, and IDs that exist only with a program administrator prefix.
INSERT INTO costeff."ElecImpactProfile" VALUES
    ('TARN:Indoor_Ltg', 'Commercial', 'COM_Indoor_Lighting'),
    ('TARN:Outdoor_Ltg', 'Commercial', 'COM_Outdoor_Lighting'),
    ('TARN:Com_Cool', 'Commercial', 'COM_Cooling'),
    ('TARN:Refg', 'Commercial', 'COM_Refrigeration'),
    ('TARN:Motors', 'Industrial', 'IND_Motors'),
    ('TARN:Res_Appl', 'Residential', 'RES_Appliances'),
    ('TARN:WtrHt_Res', 'Residential', 'RES_Water_Heating'),
    ('TARN:HVAC_Res_Fan', 'Residential', 'RES_Furnace_Fan'),
    ('PGE:TARN:HVAC_Res_Cool', 'Residential', 'RES_Cooling_North'),
    ('SCE:TARN:HVAC_Res_Cool', 'Residential', 'RES_Cooling_South'),
    ('SDG:TARN:HVAC_Res_Cool', 'Residential', 'RES_Cooling_Coastal'),
    ('SCG:TARN:HVAC_Res_Cool', 'Residential', 'RES_Cooling_South');

-- Lives: most records carry their own years (HOU_cat "None"); lighting lives come from
-- rated hours over the hours of use of the building type.
INSERT INTO costeff."EUL_basis" ("EUL_ID", "StartDate", "ExpiryDate", "BldgType", "BldgLoc", "EUL_Yrs", "RUL_Yrs",
    "Description", "Version", "VersionSource", "LastMod", "TechGroup", "TechType", "defEFLH", "BasisType",
    "BasisValue", "BasisDegFactor", "EUL_Max_Yrs", "Status", "HOU_cat", "UseCategory", "UseSubCategory", "Sector", "Comment")
VALUES
    ('HVAC-Tstat', '2013-01-01', NULL, 'Any', 'Any', 11, 3.7, 'Smart thermostat', 'TARN2016', 'TARN2016 update', '2016-06-30', 'HVAC_Ctrl', 'Thermostat', 1800, 'Years', NULL, NULL, NULL, 'Available', 'None', 'HVAC', 'HVACCtrl', 'Res', NULL),
    ('HVAC-HP', '2013-01-01', NULL, 'Any', 'Any', 15, 5, 'Heat pump', 'TARN2016', 'TARN2016 update', '2016-06-30', 'HVAC_Eq', 'HeatPump', 1600, 'Years', NULL, NULL, NULL, 'Available', 'None', 'HVAC', 'HP', 'Res', NULL),
    ('HVAC-Furn', '2013-01-01', NULL, 'Any', 'Any', 20, 6.7, 'Gas furnace', 'TARN2016', 'TARN2016 update', '2016-06-30', 'HVAC_Eq', 'Furnace', 1200, 'Years', NULL, NULL, NULL, 'Available', 'None', 'HVAC', 'Heat', 'Res', NULL),
    ('HVAC-Econ', '2013-01-01', NULL, 'Any', 'Any', 10, 3.3, 'Economizer controls', 'TARN2016', 'TARN2016 update', '2016-06-30', 'HVAC_Ctrl', 'Economizer', 2500, 'Years', NULL, NULL, NULL, 'Available', 'None', 'HVAC', 'HVACCtrl', 'Com', NULL),
    ('HVAC-Chill', '2013-01-01', NULL, 'Any', 'Any', 20, 6.7, 'Water chiller', 'TARN2016', 'TARN2016 update', '2016-06-30', 'HVAC_Eq', 'Chiller', 2200, 'Years', NULL, NULL, NULL, 'Available', 'None', 'HVAC', 'Cool', 'Com', NULL),
    ('Appl-Refg', '2013-01-01', NULL, 'Any', 'Any', 14, 4.7, 'Refrigerator', 'TARN2016', 'TARN2016 update', '2016-06-30', 'Appl', 'Refrig', 8760, 'Years', NULL, NULL, NULL, 'Available', 'None', 'AppPlug', 'Appl', 'Res', NULL),
    ('Appl-Refg', '2013-01-01', NULL, 'MFm', 'Any', 12, 4.0, 'Refrigerator, multi-family', 'TARN2016', 'TARN2016 update', '2016-06-30', 'Appl', 'Refrig', 8760, 'Years', NULL, NULL, NULL, 'Available', 'None', 'AppPlug', 'Appl', 'Res', 'Shorter life in rentals'),
    ('Appl-ClWsh', '2013-01-01', NULL, 'Any', 'Any', 14, 4.7, 'Clothes washer', 'TARN2016', 'TARN2016 update', '2016-06-30', 'Appl', 'ClWasher', 300, 'Years', NULL, NULL, NULL, 'Available', 'None', 'AppPlug', 'Appl', 'Res', NULL),
    ('Motors-VFD', '2013-01-01', NULL, 'Any', 'Any', 15, 5, 'Variable frequency drive', 'TARN2016', 'TARN2016 update', '2016-06-30', 'Motors', 'VFD', 4000, 'Years', NULL, NULL, NULL, 'Available', 'None', 'AppPlug', 'Motor', 'Com', NULL),
    ('BldgEnv-Insul', '2013-01-01', NULL, 'Any', 'Any', 20, 6.7, 'Roof insulation', 'TARN2016', 'TARN2016 update', '2016-06-30', 'Bldg_Env', 'Insul', NULL, 'Years', NULL, NULL, NULL, 'Available', 'None', 'BldgEnv', 'Insul', 'Com', NULL),
    ('WtrHt-HPWH', '2013-01-01', NULL, 'Any', 'Any', 10, 3.3, 'Heat pump water heater', 'TARN2019', 'TARN2019 update', '2019-06-30', 'WtrHt', 'WH_HP', 2000, 'Years', NULL, NULL, NULL, 'Available', 'None', 'WtrHeat', 'WHHP', 'Res', NULL),
    ('ILtg-Fix', '2013-01-01', NULL, 'Any', 'Any', NULL, NULL, 'LED fixture, from rated hours', 'TARN2016', 'TARN2016 update', '2016-06-30', 'Ltg_Int', 'LED_Fix', NULL, 'RatedHours', 50000, 0.9, 20, 'Available', 'ComLtg', 'Lighting', 'LtgInt', 'Com', NULL),
    ('ILtg-Lamp', '2013-01-01', NULL, 'Any', 'Any', NULL, NULL, 'LED lamp, from rated hours', 'TARN2016', 'TARN2016 update', '2016-06-30', 'Ltg_Int', 'LED_Lamp', NULL, 'RatedHours', 25000, 0.85, 15, 'Available', 'ComLtg', 'Lighting', 'LtgInt', 'Com', NULL),
    ('Refg-CaseLtg', '2013-01-01', NULL, 'Any', 'Any', NULL, NULL, 'LED case lighting, from rated hours', 'TARN2016', 'TARN2016 update', '2016-06-30', 'Refg', 'Case_LED', NULL, 'RatedHours', 50000, 1.0, 16, 'Available', 'RefgLtg', 'Refrig', 'RefCase', 'Com', NULL);

INSERT INTO costeff."EUL_hou" ("HOU_cat", "StartDate", "ExpiryDate", "BldgType", "BldgLoc", "HOU", "UseCategory", "UseSubCategory", "Sector", "Comment")
SELECT 'ComLtg', date '2013-01-01', NULL::date, bt, 'Any', hou, 'Lighting', 'LtgInt', 'Com', NULL::text
FROM (VALUES ('Asm', 2600), ('EPr', 2200), ('ESe', 2300), ('Gro', 4900), ('Hsp', 5600), ('Htl', 3300),
             ('OfL', 3100), ('OfS', 2900), ('RFF', 4700), ('RSD', 4500), ('RtL', 4300), ('RtS', 3700),
             ('Any', 3500)) AS v (bt, hou)
UNION ALL
SELECT 'RefgLtg', date '2013-01-01', NULL, bt, 'Any', hou, 'Refrig', 'RefCase', 'Com', 'Case lighting runs with store hours'
FROM (VALUES ('Gro', 6200), ('RtL', 5800), ('Any', 6000)) AS v (bt, hou);

-- One summary per life record ID; lives from hours use the "Any" building type.
INSERT INTO costeff."EUL" ("EUL_ID", "EUL_Yrs", "RUL_Yrs", "Description")
SELECT b."EUL_ID",
       CASE WHEN b."HOU_cat" = 'None' THEN b."EUL_Yrs"
            ELSE least(round((b."BasisValue" * b."BasisDegFactor" / h."HOU")::numeric, 1)::double precision, b."EUL_Max_Yrs") END,
       CASE WHEN b."HOU_cat" = 'None' THEN b."RUL_Yrs"
            ELSE least(round((b."BasisValue" * b."BasisDegFactor" / h."HOU" / 3)::numeric, 1)::double precision,
                       round((b."EUL_Max_Yrs" / 3)::numeric, 1)::double precision) END,
       b."Description"
FROM costeff."EUL_basis" b
LEFT JOIN costeff."EUL_hou" h ON h."HOU_cat" = b."HOU_cat" AND h."BldgType" = 'Any'
WHERE b."BldgType" = 'Any';

-- ================================================================ technology costs

-- Per measure: a measure cost (any delivery type, a direct-install variant and, for odd
-- measures, a building- and location-specific record) and, where the family needs one, a
-- code/standard cost. NomCostValue is the unadjusted cost per unit.
CREATE TEMP TABLE cost_src AS
SELECT DISTINCT ON (m.mid) m.*, mt.name AS msr_tech
FROM msr m
LEFT JOIN tech_def mt ON mt.name = m.mtech
ORDER BY m.mid, m.ver DESC;

CREATE TEMP TABLE cost_row AS
SELECT c.mid || '-MC' AS cid, 'Any' AS pa, 'Any' AS deliv, 'Any' AS bt, 'Any' AS loc, 'Any' AS cqual,
       c.costtype, c.gen, c.labor, c.matl, c.hrs, c.laborcat, c.adj, c.mtech AS techid, c.mid, 1 AS variant
FROM cost_src c
UNION ALL
SELECT c.mid || '-MC', 'Any', 'DirInstall', 'Any', 'Any', 'Any', c.costtype, c.gen, c.labor * 1.3, c.matl, c.hrs * 1.2,
       c.laborcat, c.adj, c.mtech, c.mid, 2
FROM cost_src c
UNION ALL
SELECT c.mid || '-MC', CASE WHEN c.pa IN ('Any', 'All') THEN 'PGE' ELSE c.pa END, 'Any',
       CASE WHEN c.sector = 'Res' THEN 'SFm' ELSE 'OfL' END, 'CZ12', 'Large', c.costtype, c.gen, c.labor * 0.9,
       c.matl * 0.92, c.hrs, 'NA', 'NONE', c.mtech, c.mid, 3
FROM cost_src c
WHERE c.k % 2 = 1
UNION ALL
SELECT c.mid || '-SC', 'Any', 'Any', 'Any', 'Any', 'Any', 'Full', c.gen, c.labor, c.matl * 0.55, c.hrs,
       c.laborcat, c.adj, c.stech, c.mid, 4
FROM cost_src c
WHERE c.std_cost;

-- ================================================================ measure catalog

-- Catalog records: three administrators for a regulator measure, one (two for "All") for a
-- program administrator's measure; then records whose measure, version or qualifier is missing.
CREATE TEMP TABLE cat AS
WITH rec AS (
    SELECT m.*, p.pa AS rpa, p.pord
    FROM msr m
    CROSS JOIN LATERAL unnest(CASE WHEN m.pa = 'Any' THEN ARRAY['PGE', 'SCE', 'SDG']
                                   WHEN m.pa = 'All' THEN ARRAY['SCE', 'SDG']
                                   ELSE ARRAY[m.pa] END) WITH ORDINALITY AS p (pa, pord)
), numbered AS (
    SELECT r.mid, r.ver AS mver, r.rpa, r.qgroup, r.qk, r.apptypes, r.ntg, r.gsia, r.descr, r.std_cost, r.costtype,
           r.gen, r.labor, r.matl, r.hrs, r.laborcat, r.adj, r.mtech, r.status AS mstatus, r.ord AS fam_ord,
           row_number() OVER (ORDER BY r.mid, r.ver, r.pord) AS seq
    FROM rec r
)
SELECT * FROM numbered;

INSERT INTO cat (mid, mver, rpa, qgroup, qk, apptypes, ntg, gsia, descr, std_cost, costtype, gen, labor, matl, hrs,
                 laborcat, adj, mtech, mstatus, fam_ord, seq)
SELECT o.mid, o.mver, o.rpa, NULL, o.qk, '{RET}', 'Com-Default', 'Def-GSIA', o.descr, false, 'Full', 0, 50, 120, 1, 'Electrician',
       'CZ', NULL, NULL, NULL, (SELECT max(seq) FROM cat) + row_number() OVER (ORDER BY b, o.ord)
FROM settings s
CROSS JOIN LATERAL generate_series(1, s.scale) AS b
CROSS JOIN LATERAL (VALUES
    (1, 'RETIRED-' || lpad(b::text, 3, '0'), 'TARN2013', 'SCE', 'none', 'Retired measure no longer in the measure table'),
    (2, 'CLEDFIX-' || lpad((2 * b - 1)::text, 3, '0'), 'ExAnte2009', 'PGE', 'none', 'Record pointing to an old measure version'),
    (3, 'RHPUMP-' || lpad(b::text, 3, '0'), (SELECT ver FROM msr WHERE mid = 'RHPUMP-' || lpad(b::text, 3, '0') LIMIT 1),
        'SDG', 'tiers', 'Record with a qualifier the measure does not have')) AS o (ord, mid, mver, rpa, qk, descr);

-- The qualifier a record names: none, the group's first qualifier, a measure option, or another qualifier.
CREATE TEMP TABLE cat_qual AS
SELECT c.seq,
       CASE
           WHEN c.fam_ord IS NULL AND c.qk = 'tiers' THEN 'Tier9'
           WHEN c.qgroup IS NULL OR c.qgroup = 'None' THEN CASE WHEN c.seq % 3 = 1 THEN 'None' END
           WHEN c.seq % 4 = 1 THEN (SELECT q.qual FROM mq q WHERE q.mid = c.mid AND q.mver = c.mver AND q.qorder = 1)
           WHEN c.seq % 4 = 2 THEN coalesce((SELECT q.opt FROM mq q WHERE q.mid = c.mid AND q.mver = c.mver AND q.qorder = 1),
                                            (SELECT q.qual FROM mq q WHERE q.mid = c.mid AND q.mver = c.mver AND q.qorder = 2))
           WHEN c.seq % 4 = 3 THEN (SELECT q.qual FROM mq q WHERE q.mid = c.mid AND q.mver = c.mver AND q.qorder = 2)
       END AS qual
FROM cat c;

INSERT INTO exante."Implementation"
SELECT c.seq,
       c.rpa || lpad(c.seq::text, 5, '0'),
       c.descr || ', ' || c.rpa || ' program',
       v.ver,
       c.rpa || ' program filing ' || substr(v.ver, length(v.ver) - 3),
       make_date(substr(v.ver, length(v.ver) - 3)::integer, 3, 1 + (c.seq % 28)::integer),
       'Program implementation plan of ' || c.rpa,
       c.rpa, c.mid, c.mver, q.qual, c.gsia,
       CASE WHEN d.deliv = 'DirInstall' AND c.ntg LIKE 'Com%' THEN 'NonRes-DI' ELSE c.ntg END,
       c.apptypes[(c.seq % array_length(c.apptypes, 1)) + 1],
       CASE WHEN c.seq % 2 = 0 THEN 'Deemed' ELSE 'Deemed-TARN' END,
       d.deliv,
       c.rpa || '-IMP-' || lpad(((c.seq % 7) + 1)::text, 2, '0'),
       CASE WHEN c.seq % 3 = 0 THEN 'Large' ELSE 'Any' END,
       CASE WHEN c.seq % 4 = 1 OR c.mid LIKE 'RETIRED-%' THEN c.rpa || lpad(c.seq::text, 5, '0') || '-MC'
            WHEN c.seq % 4 = 3 THEN '' END,
       CASE WHEN c.seq % 5 = 2 THEN 'None' WHEN c.seq % 5 = 4 AND c.std_cost THEN c.mid || '-SC' END,
       round((8 + 40 * pg_temp.h('pni' || c.seq))::numeric, 2),
       CASE WHEN c.seq % 3 = 0 THEN round((5 + 25 * pg_temp.h('oi' || c.seq))::numeric, 2) ELSE 0 END,
       CASE WHEN d.deliv = 'DirInstall' THEN round((20 + 60 * pg_temp.h('ol' || c.seq))::numeric, 2) ELSE 0 END,
       CASE WHEN d.deliv = 'DirInstall' THEN round((10 + 90 * pg_temp.h('om' || c.seq))::numeric, 2) ELSE 0 END,
       round((2 + 6 * pg_temp.h('oa' || c.seq))::numeric, 2),
       CASE WHEN d.deliv IN ('DnDeemed', 'DnDeemDI') THEN round((15 + 85 * pg_temp.h('cr' || c.seq))::numeric, 2) ELSE 0 END,
       CASE WHEN c.seq % 7 = 0 THEN round((100 + 400 * pg_temp.h('obf' || c.seq))::numeric, 2) ELSE 0 END,
       round((1 + 4 * pg_temp.h('rg' || c.seq))::numeric, 2),
       round((2 + 10 * pg_temp.h('rl' || c.seq))::numeric, 2),
       round((5 + 30 * pg_temp.h('rm' || c.seq))::numeric, 2),
       st.status,
       CASE WHEN s.review THEN CASE WHEN st.status = 'Proposed' THEN 'Under Review' WHEN st.status IS NOT NULL THEN 'Reviewed' END END,
       CASE WHEN s.review AND st.status = 'Proposed' THEN 'Awaiting the program administrator''s cost data' END,
       date '2019-02-01' + (c.seq % 200)::integer,
       CASE WHEN st.status = 'Available' THEN date '2019-05-01' + (c.seq % 200)::integer END,
       CASE WHEN c.seq % 5 = 0 THEN 'Delivered through the ' || d.deliv || ' channel; see the filing for eligibility.' END,
       NULL, NULL,
       CASE WHEN c.seq % 8 = 7 THEN NULL WHEN c.seq % 2 = 0 THEN date '2019-01-01' ELSE date '2020-01-01' END,
       CASE WHEN c.seq % 3 = 0 THEN date '2023-12-31' END
FROM cat c
JOIN cat_qual q ON q.seq = c.seq
CROSS JOIN settings s
CROSS JOIN LATERAL (SELECT CASE WHEN c.seq % 6 = 0 THEN 'TARN2019' ELSE 'ExAnte' || (2019 + 2 * (c.seq % 2)) END AS ver) AS v
CROSS JOIN LATERAL (SELECT (ARRAY['DnDeemed', 'UpDeemed', 'DirInstall', 'DnDeemDI', 'MidDeemed'])[(c.seq % 5) + 1] AS deliv) AS d
CROSS JOIN LATERAL (SELECT (ARRAY['Available', 'Available', 'Proposed', 'Available', 'NotAvailable', 'Available',
                                  'Other', 'Available', 'Legacy', NULL])[(c.seq % 10) + 1] AS status) AS st;

-- Cost records of the catalog's own cost IDs.
INSERT INTO cost_row
SELECT i."MeasCostID", i."PA", i."DelivType", 'Any', 'Any', 'Any', 'Full', c.gen, c.labor, c.matl * 1.05, c.hrs,
       c.laborcat, c.adj, c.mtech, c.mid, 5
FROM exante."Implementation" i
JOIN cat c ON c.seq = i."id"
WHERE i."MeasCostID" <> '';

INSERT INTO exante."MeasureCost"
SELECT row_number() OVER (ORDER BY r.cid, r.variant, r.pa), r.pa, r.cid,
       coalesce(m."Description", 'Catalog record ' || r.cid) || CASE WHEN r.variant = 4 THEN ' - code/standard cost' ELSE ' - measure cost' END,
       f.normunit, coalesce(m."Version", 'ExAnte2019'),
       coalesce(m."VersionSource", 'Program workpaper'), 'Cost study of ' || coalesce(m."Version", 'the program'),
       f.sector, m."UseCategory", m."UseSubCategory", m."TechGroup", m."TechType", r.techid, r.bt, 'Any', r.loc, r.cqual,
       r.costtype, r.gen, round(r.labor::numeric, 2), round(r.matl::numeric, 2),
       CASE WHEN r.variant = 2 THEN round((r.matl * 0.1)::numeric, 2) END,
       CASE WHEN r.variant = 2 THEN round((r.labor * 0.4 + 25)::numeric, 2) END,
       100, 1, round(r.hrs::numeric, 2), r.laborcat, r.adj,
       CASE WHEN r.variant = 4 THEN 'ROB' ELSE 'Any' END, r.deliv, 0,
       coalesce(m."StartDate", date '2013-01-01'), m."ExpiryDate", coalesce(m."Status", 'Available'), m."ReviewStatus",
       NULL, CASE WHEN r.variant = 3 THEN 'Large commercial installations, no location adjustment' END,
       round((r.gen + r.matl + r.labor + r.hrs * coalesce(lr."BaseLaborRate", 0))::numeric, 2)
FROM cost_row r
JOIN meas."Measure" m ON m."MeasureID" = r.mid
     AND m."Version" = (SELECT max(x."Version") FROM meas."Measure" x WHERE x."MeasureID" = r.mid)
JOIN msr f ON f.mid = m."MeasureID" AND f.ver = m."Version"
LEFT JOIN spt."Labor Rates" lr ON lr."LaborRate" = r.laborcat;

-- Cost records nobody uses, in both sources, and the template row the cost lists skip.
INSERT INTO exante."MeasureCost" ("Index", "PA", "MeasCostID", "Description", "NormUnit", "Version", "VersionSource",
    "Sector", "UseCategory", "UseSubCategory", "TechGroup", "TechType", "TechID", "BldgType", "BldgVint", "BldgLoc",
    "CostQualifier", "CostType", "GenCost", "LaborCost", "MatlCost", "MaxUnit", "MinUnit", "InstallHrs", "LaborRate",
    "LocCostAdj", "MeasAppType", "DelivType", "StartDate", "Status", "NomCostValue")
SELECT (SELECT max("Index") FROM exante."MeasureCost") + row_number() OVER (ORDER BY b, v.src),
       'Any', 'SPARE-' || v.src || '-' || lpad(b::text, 3, '0'), 'Spare fixture cost, ' || v.src || ' source', 'Fixture',
       CASE v.src WHEN 'T' THEN 'TARN2016' ELSE 'ExAnte2019' END, 'Cost study', 'Com', 'Lighting', 'LtgInt', 'Ltg_Int',
       'LED_Fix', 'LED-Strip-4ft-20W', 'Any', 'Any', 'Any', 'Any', 'Full', 0, 30, 70, 100, 1, 0.5, 'Electrician',
       'Ltg', 'Any', 'Any', date '2016-01-01', 'Available', 149.2
FROM settings s
CROSS JOIN LATERAL generate_series(1, s.scale) AS b
CROSS JOIN (VALUES ('T'), ('E')) AS v (src);
INSERT INTO exante."MeasureCost" ("Index", "PA", "MeasCostID", "Description", "Comment")
VALUES (0, 'Any', 'TEMPLATE', 'Template for new cost records', 'Not a cost record');

-- Catalog records using each cost: own IDs win over the measure's; "None" drops the standard cost.
WITH uses AS (
    SELECT u.cid, count(DISTINCT i."id") AS n
    FROM exante."Implementation" i
    LEFT JOIN exante."Measure" m ON m."MeasureID" = i."MeasureID" AND m."Version" = i."MeasureVersion"
    CROSS JOIN LATERAL (VALUES (coalesce(nullif(i."MeasCostID", ''), m."MeasCostID")),
                               (CASE WHEN i."StdCostID" = 'None' THEN NULL
                                     ELSE coalesce(nullif(i."StdCostID", ''), m."StdCostID") END)) AS u (cid)
    WHERE u.cid IS NOT NULL
    GROUP BY u.cid
)
UPDATE exante."MeasureCost" c SET "NumUses" = uses.n FROM uses WHERE uses.cid = c."MeasCostID";

-- ================================================================ stored cost-effectiveness values

-- The default impact set of each measure: its first qualifier's, or its own.
CREATE TEMP TABLE mset AS
SELECT m.mid, m.ver AS mver, coalesce(q.ei, m.mid) AS ei, coalesce(q.qver, m.ver) AS ever
FROM msr m
LEFT JOIN mq q ON q.mid = m.mid AND q.mver = m.ver AND q.qorder = 1;

-- Records stored for a sixth of the catalog (those with a measure): a few applicability rows each.
CREATE TEMP TABLE cev_rec AS
SELECT i.*, ms.ei, ms.ever, m."EUL_ID" AS eul_id, m."RUL_ID" AS rul_id,
       coalesce(nullif(i."MeasCostID", ''), m."MeasCostID") AS msr_cid,
       CASE WHEN i."StdCostID" = 'None' THEN NULL ELSE coalesce(nullif(i."StdCostID", ''), m."StdCostID") END AS std_cid
FROM exante."Implementation" i
JOIN exante."Measure" m ON m."MeasureID" = i."MeasureID" AND m."Version" = i."MeasureVersion"
JOIN mset ms ON ms.mid = m."MeasureID" AND ms.mver = m."Version"
WHERE i."id" % 6 = 1;

CREATE TEMP TABLE cev_cost AS
SELECT DISTINCT ON (c."MeasCostID") c.*, lr."BaseLaborRate" AS base_rate,
       coalesce(ca."MatlMult", 1.0) AS mmult, coalesce(ca."LaborMult", 1.0) AS lmult
FROM exante."MeasureCost" c
LEFT JOIN spt."Labor Rates" lr ON lr."LaborRate" = c."LaborRate"
LEFT JOIN spt."Cost Adjustments" ca ON ca."AdjustType" = c."LocCostAdj" AND ca."BldgLoc" = 'IOU'
WHERE c."Index" <> 0
ORDER BY c."MeasCostID", c."Index";
ALTER TABLE cev_cost ADD COLUMN unit_cost double precision;
UPDATE cev_cost SET unit_cost = round((greatest("GenCost", 0) + greatest("MatlCost", 0) * mmult
                                       + (greatest("LaborCost", 0) + greatest("InstallHrs", 0) * coalesce(base_rate, 0)) * lmult)::numeric, 2);

INSERT INTO costeff."CEV"
SELECT r."ImplementationID", coalesce(r."StartDate", date '2019-01-01'), r."ExpiryDate", r."DelivType", r."MeasAppType",
       r."PA", e."BldgType", e."BldgVint", e."BldgLoc", e."BldgHVAC", r."CostQualifier",
       pg_temp.sig3(e."APreWBkWh"), pg_temp.sig3(e."APreWBkW"), pg_temp.sig3(e."APreWBtherm"),
       pg_temp.sig3(e."AStdWBkWh"), pg_temp.sig3(e."AStdWBkW"), pg_temp.sig3(e."AStdWBtherm"),
       e."ElecImpactProfileID", e."GasImpactProfileID",
       ntg."NTGR_kWh", ntg."NTGR_therm", gsia."GSIAValue", eul."EUL_Yrs", coalesce(rul."RUL_Yrs", 0),
       mc."CostType", mc."GenCost", mc."LaborCost", mc."MatlCost", mc."InstallHrs", mc."LaborRate",
       mc."LaborCostConst", mc."MatlCostConst", mc."LocCostAdj", mc.base_rate, mc.mmult, mc.lmult, mc.unit_cost, NULL,
       sc."CostType", sc."GenCost", sc."LaborCost", sc."MatlCost", sc."InstallHrs", sc."LaborRate",
       sc."LaborCostConst", sc."MatlCostConst", sc."LocCostAdj", sc.base_rate, sc.mmult, sc.lmult, sc.unit_cost, NULL,
       e."NormUnit", mc."NormUnit",
       CASE WHEN a.second OR a.pre THEN pg_temp.sig3(e."APreWBkWh") ELSE pg_temp.sig3(e."AStdWBkWh") END,
       CASE WHEN a.second OR a.pre THEN pg_temp.sig3(e."APreWBkW") ELSE pg_temp.sig3(e."AStdWBkW") END,
       CASE WHEN a.second OR a.pre THEN pg_temp.sig3(e."APreWBtherm") ELSE pg_temp.sig3(e."AStdWBtherm") END,
       CASE WHEN a.second THEN coalesce(rul."RUL_Yrs", 0)
            WHEN a.pre THEN least(coalesce(nullif(rul."RUL_Yrs", 0), round((eul."EUL_Yrs" / 3)::numeric, 1)::double precision), eul."EUL_Yrs")
            ELSE eul."EUL_Yrs" END,
       CASE WHEN a.second AND sc.unit_cost IS NOT NULL THEN mc.unit_cost
            WHEN mc."CostType" = 'Incremental' OR a.pre THEN mc.unit_cost
            ELSE round((mc.unit_cost - coalesce(sc.unit_cost, 0))::numeric, 2)::double precision END,
       NULL,
       CASE WHEN a.second THEN pg_temp.sig3(e."AStdWBkWh") ELSE 0 END,
       CASE WHEN a.second THEN pg_temp.sig3(e."AStdWBkW") ELSE 0 END,
       CASE WHEN a.second THEN pg_temp.sig3(e."AStdWBtherm") ELSE 0 END,
       CASE WHEN a.second THEN round((mc.unit_cost - coalesce(sc.unit_cost, 0))::numeric, 2)::double precision ELSE 0 END,
       NULL,
       coalesce(p."E3TargetSector", 'NA'), coalesce(p."E3ElecImpactProfile", e."ElecImpactProfileID"),
       r."id"
FROM cev_rec r
CROSS JOIN LATERAL (SELECT upper(r."MeasAppType") = 'ER' AS second,
                           upper(r."MeasAppType") IN ('RET', 'REA', 'RC') AS pre) AS a
CROSS JOIN LATERAL (
    SELECT x.* FROM exante."EnergyImpact" x
    WHERE x."EnergyImpactID" = r.ei AND x."Version" = r.ever AND x."Flag" > 0
      AND x."PA" IN (r."PA", 'Any') AND x."BldgVint" IN ('Ex', 'New', 'Any') AND x."BldgLoc" IN ('IOU', 'Any', 'CZ12')
      AND x."BldgHVAC" IN ('Any', 'rDXGF', 'cDXGF')
    ORDER BY x."PA", x."BldgType", x."BldgVint", x."BldgHVAC", x."BldgLoc"
    LIMIT 6) AS e
LEFT JOIN LATERAL (SELECT n.* FROM costeff."NTG" n WHERE n."NTG" = r."NTG_ID"
                   ORDER BY n."BldgType" = 'Any', n."BldgVint" = 'Any', n."StartDate" DESC LIMIT 1) AS ntg ON true
LEFT JOIN LATERAL (SELECT g.* FROM costeff."GSIA" g WHERE g."GSIA_ID" = r."GSIA_ID" AND g."PA" IN (r."PA", 'Any')
                   ORDER BY g."PA" = 'Any', g."BldgType" = 'Any', g."StartDate" LIMIT 1) AS gsia ON true
LEFT JOIN costeff."EUL" eul ON eul."EUL_ID" = r.eul_id
LEFT JOIN costeff."EUL" rul ON rul."EUL_ID" = r.rul_id
LEFT JOIN cev_cost mc ON mc."MeasCostID" = r.msr_cid
LEFT JOIN cev_cost sc ON sc."MeasCostID" = r.std_cid
LEFT JOIN costeff."ElecImpactProfile" p
       ON p."ElecImpactProfile" = (SELECT pp."ElecImpactProfile" FROM costeff."ElecImpactProfile" pp
                                   WHERE pp."ElecImpactProfile" IN (e."ElecImpactProfileID", r."PA" || ':' || e."ElecImpactProfileID")
                                   ORDER BY pp."ElecImpactProfile" = e."ElecImpactProfileID" DESC LIMIT 1);

-- Status and comment of the last cost-effectiveness run of each record.
UPDATE exante."Implementation" i SET
    "CEVStatus" = CASE WHEN EXISTS (SELECT 1 FROM costeff."CEV" c WHERE c.imp_id = i."id") THEN
                           CASE WHEN i."id" % 12 = 7 THEN 'Partial' ELSE 'Success' END
                       WHEN i."id" % 6 = 5 THEN 'Failed' END,
    "CEVComment" = CASE WHEN EXISTS (SELECT 1 FROM costeff."CEV" c WHERE c.imp_id = i."id") THEN
                            CASE WHEN i."id" % 12 = 7 THEN 'Not all E3 values are able to be determined.' ELSE 'Completed' END
                        WHEN i."id" % 6 = 5 THEN 'No CEV records due to errors or incompatible applicablity.' END;

-- ================================================================ reviewers and comments

CREATE TEMP TABLE comment_target AS
SELECT 'Implementation' AS tbl, "ImplementationID" AS id, "PA" AS pa, row_number() OVER (ORDER BY "id") AS n
FROM exante."Implementation"
UNION ALL
SELECT 'Measure', "MeasureID", "PA", row_number() OVER (ORDER BY "Index")
FROM meas."MeasureExt" WHERE "Index" <> 0
UNION ALL
SELECT 'MeasureCost', "MeasCostID", min("PA"), row_number() OVER (ORDER BY "MeasCostID")
FROM exante."MeasureCost" WHERE "Index" <> 0 GROUP BY "MeasCostID";

INSERT INTO comment."Comments" ("table", fn1val, fn2val, "timestamp", "user", "public", "comment", "flag", ipaddress)
SELECT t.tbl, t.id, t.pa,
       to_char(timestamp '2021-03-01 09:00:00' + i * interval '7 hours 13 minutes', 'YYYY-MM-DD HH24:MI:SS'),
       (ARRAY[:'writer_user', :'proxy_user', :'writer_user', initcap(:'writer_user') || ' '])[(i % 4) + 1],
       i % 3 <> 2,
       (ARRAY['Savings look high for the hottest climate zones; please check the cooling hours.',
              'The measure''s baseline doesn''t match the current code.',
              'Cost data come from the 2018 study; update them when the new study is out.',
              'Please add the multi-family building type.',
              'Verified against the workpaper, no issues found.',
              'Why is the net-to-gross ratio lower than in the last cycle?',
              'Proposed change: use the lives of the latest update.',
              'Looks like a duplicate of an existing record; consider withdrawing it.'])[(i % 8) + 1],
       CASE WHEN i % 9 = 0 THEN -1 ELSE i % 5 END,
       '192.0.2.' || (10 + i % 200)
FROM settings s
CROSS JOIN LATERAL generate_series(1, 40 * s.scale) AS i
JOIN LATERAL (SELECT count(*) AS cnt FROM comment_target x
              WHERE x.tbl = (ARRAY['Implementation', 'Measure', 'MeasureCost'])[(i % 3) + 1]) AS c ON true
JOIN comment_target t ON t.tbl = (ARRAY['Implementation', 'Measure', 'MeasureCost'])[(i % 3) + 1]
                     AND t.n = (i * 7) % c.cnt + 1;

-- ================================================================ inter-measure weights

INSERT INTO meas."InterMeasWtGroup" VALUES
    (1, 'ResVintEx', 'Existing residential vintage from the specific vintages', 'BldgVint', 'Ex',
     'Housing stock by vintage', 'Rows for each specific existing vintage', 'Run before the territory weights'),
    (2, 'IOUfromCZ', 'Administrator territory from its climate zones', 'BldgLoc', 'IOU',
     'Households per climate zone', 'Rows for the climate zones of the territory', NULL),
    (3, 'StatewidePA', 'Statewide rows weighted over the administrators', 'IOU', 'All',
     'Program participation', 'Territory rows of each administrator', 'Needs the IOU rows first'),
    (4, 'ComBldgAvg', 'Sector-wide commercial building type', 'BldgType', 'Com',
     'Floor area by building type', 'Rows for the commercial building types', 'A SKIP weight stands for unlisted types'),
    (5, 'ResHVACWtd', 'Residential HVAC-weighted rows', 'BldgHVAC', 'rWtd',
     'Saturation of HVAC types', 'Rows for the heating and cooling types', NULL);

INSERT INTO meas."InterMeasWtDef"
SELECT 'ResVintEx', 'RV-' || pa, 'Ex', pa, pa, 'ANY', 'Ex', 'ANY', hv
FROM unnest(ARRAY['PGE', 'SCE', 'SDG', 'SCG']) AS pa, unnest(ARRAY['HEATCOOL', 'HEATONLY']) AS hv
UNION ALL
SELECT 'IOUfromCZ', 'CZ-' || pa, 'IOU', pa, pa, 'ANY', 'ANYEX', 'IOU', 'ANY'
FROM unnest(ARRAY['PGE', 'SCE', 'SDG']) AS pa
UNION ALL
SELECT 'StatewidePA', 'PA-All', 'All', 'ANY', 'All', 'ANY', 'Ex', 'IOU', 'ANY'
UNION ALL
SELECT 'ComBldgAvg', 'CB-Std', 'Com', 'Any', 'Any', 'Com', 'ANY', 'ANY', 'ANY'
UNION ALL
SELECT 'ResHVACWtd', 'HV-Res', 'rWtd', 'ANY', 'ANY', 'ANY', 'ANY', 'ANY', 'rWtd';

INSERT INTO meas."InterMeasWts"
SELECT 'RV-' || pa, vint, round((w * (0.9 + 0.2 * pg_temp.h(pa || vint)))::numeric, 3)::double precision
FROM unnest(ARRAY['PGE', 'SCE', 'SDG', 'SCG']) AS pa,
     (VALUES ('1975', 0.30), ('1985', 0.25), ('1996', 0.20), ('2003', 0.12), ('2007', 0.08), ('2011', 0.05)) AS v (vint, w)
UNION ALL
SELECT 'CZ-' || t.pa, t.loc, round((100 + 900 * pg_temp.h(t.pa || t.loc))::numeric, 0)::double precision
FROM terr t WHERE t.pa <> 'Any'
UNION ALL
SELECT 'PA-All', pa, w
FROM (VALUES ('PGE', 0.40), ('SCE', 0.35), ('SDG', 0.10), ('SCG', 0.15), ('Oth', 0.0)) AS v (pa, w)
UNION ALL
SELECT 'CB-Std', bt, w
FROM (VALUES ('OfL', 18.0), ('OfS', 12.0), ('RtL', 9.0), ('RtS', 7.0), ('Gro', 4.0), ('EPr', 6.0), ('ESe', 5.0),
             ('Hsp', 3.0), ('Htl', 4.0), ('Asm', 6.0), ('RFF', 1.5), ('RSD', 2.5), ('SKIP', 22.0)) AS v (bt, w)
UNION ALL
SELECT 'HV-Res', hv, w
FROM (VALUES ('rDXGF', 0.55), ('rDXHP', 0.10), ('rNCGF', 0.25), ('rNCEH', 0.07), ('rDXOH', 0.03), ('SKIP', -1.0)) AS v (hv, w);

-- ================================================================ measure energy-impact table

-- Flat copy of the whole-building impacts of the standard measures in use, as the operator's
-- update writes it: flagged rows, general vintages, the measure's administrator, described keys.
INSERT INTO meas."MeasEnImp" ("MeasureID", "MeasQualifier", "QualVersion", "VersionSource", "LastMod", "PA", "BldgType",
    "BldgVint", "BldgHVAC", "BldgLoc", "NormUnit", "APreWBkWh", "APreWBkW", "APreWBtherm", "AStdWBkWh", "AStdWBkW",
    "AStdWBtherm", "ElecImpactProfileID", "GasImpactProfileID", "StartDate", "ExpiryDate")
SELECT m."MeasureID", coalesce(q.qual, 'None'), s.ever, m."VersionSource", '2021-06-30', e."PA", e."BldgType", e."BldgVint",
       e."BldgHVAC", e."BldgLoc", e."NormUnit",
       pg_temp.sig3(e."APreWBkWh"), pg_temp.sig3(e."APreWBkW"), pg_temp.sig3(e."APreWBtherm"),
       pg_temp.sig3(e."AStdWBkWh"), pg_temp.sig3(e."AStdWBkW"), pg_temp.sig3(e."AStdWBtherm"),
       e."ElecImpactProfileID", e."GasImpactProfileID",
       coalesce(q.qstart, m."StartDate"),
       CASE WHEN q.qual IS NULL OR coalesce(m."ExpiryDate", date '2020-01-01') <= coalesce(q.qexpiry, date '2020-01-01')
            THEN m."ExpiryDate" ELSE q.qexpiry END
FROM meas."MeasureExt" m
LEFT JOIN mq q ON q.mid = m."MeasureID" AND q.mver = m."Version"
CROSS JOIN LATERAL (SELECT coalesce(q.ei, m."EnergyImpactID") AS ei, coalesce(q.qver, m."Version") AS ever) AS s
JOIN exante."EnergyImpact" e ON e."EnergyImpactID" = s.ei AND e."Version" = s.ever
JOIN spt."PA" pa ON pa."PA" = e."PA"
JOIN applic."BldgType" bt ON bt."BldgType" = e."BldgType"
JOIN applic."BldgVint" bv ON bv."BldgVint" = e."BldgVint"
JOIN applic."BldgLoc" bl ON bl."BldgLoc" = e."BldgLoc"
WHERE m."Index" <> 0 AND m."EnImpCalcType" = 'Standard' AND m."Status" IS DISTINCT FROM 'NotAvailable'
  AND e."Flag" > 0 AND e."BldgVint" IN ('New', 'Ex', 'Any')
  AND (m."PA" IN ('Any', 'All') OR e."PA" IN (m."PA", 'Any'));

-- ================================================================ support-table list and help pages

INSERT INTO spt."SupportTables" ("Group", "Order", "Label", "TableName", "Schema", "SQL", "Display", "DisplayHTML",
                                 "Usage", "FldAlign", "FldFormat", "FldWidth", "ShowOnStartup") VALUES
    ('cpImplement', 3, 'Delivery Types', 'DeliveryType', 'spt',
     'SELECT "DeliveryType", "DeliveryTypeDesc" FROM spt."DeliveryType" ORDER BY "DeliveryType";',
     true, false, 'How a program delivers a measure to the customer', 'L,L', '#,S', '90,x', true),
    ('cpImplement', 2, 'Measure Application Types', 'MeasAppType', 'spt',
     'SELECT "MeasAppType", "MeasAppTypeDesc" FROM spt."MeasAppType" ORDER BY "MeasAppType";',
     true, false, 'Application of a catalog record (retrofit, replace on burnout, ...)', 'C,L', '#,S', '80,x', false),
    ('cpImplement', 1, 'Program Administrators', 'PA', 'spt',
     'SELECT "PA", "Name", "PADesc" FROM spt."PA" ORDER BY "PA";',
     true, false, 'Program administrator codes', 'C,L,L', '#,S,S', '60,200,x', false),
    ('cpCostEff', 5, 'Net-to-Gross Ratios', 'NTG', 'costeff',
     'SELECT "NTG", "BldgType", "BldgVint", "StartDate", "ExpiryDate", "NTGR_kWh", "NTGR_therm", "NTG_Measure_Type" FROM costeff."NTG" ORDER BY "NTG", "BldgType", "BldgVint", "StartDate";',
     true, false, 'Net-to-gross ratios by NTG ID', 'L,C,C,C,C,R,R,L', '#,S,S,S,S,C,C,S', '120,70,70,90,90,80,80,x', false),
    ('cpCostEff', 4, 'Installation Rate Adjustments', 'GSIA', 'costeff',
     'SELECT "GSIA_ID", "PA", "BldgType", "BldgVint", "StartDate", "ExpiryDate", "GSIAValue", "Description" FROM costeff."GSIA" ORDER BY "GSIA_ID", "PA", "BldgType";',
     true, false, 'Gross savings installation adjustments', 'L,C,C,C,C,C,R,L', '#,S,S,S,S,S,C,S', '120,60,70,70,90,90,80,x', false),
    ('cpCostEff', 3, 'Effective Useful Lives', 'EUL', 'costeff',
     'SELECT "EUL_ID", "EUL_Yrs", "RUL_Yrs", "Description" FROM costeff."EUL" ORDER BY "EUL_ID";',
     true, false, 'Effective and remaining useful lives by EUL ID', 'L,R,R,L', '#,C,C,S', '120,70,70,x', false),
    ('cpCostEff', 2, 'Electric Impact Profiles', 'ElecImpactProfile', 'costeff',
     'SELECT "ElecImpactProfile", "E3TargetSector", "E3ElecImpactProfile" FROM costeff."ElecImpactProfile" ORDER BY "ElecImpactProfile";',
     true, false, 'Load shapes for the cost-effectiveness calculator', 'L,L,L', '#,S,S', '200,120,x', false),
    ('CPCOSTEFF', 1, 'Hours of Use', 'EUL_hou', 'costeff',
     'SELECT "HOU_cat", "BldgType", "BldgLoc", "StartDate", "ExpiryDate", "HOU", "Comment" FROM costeff."EUL_hou" ORDER BY "HOU_cat", "BldgType";',
     true, false, 'Annual hours of use that lives from rated hours divide by', 'L,C,C,C,C,R,L', '#,S,S,S,S,C,S', '90,70,70,90,90,70,x', false),
    ('cpMeasure', 4, 'Measure Qualifiers', 'MeasQual', 'meas',
     'SELECT "MeasQualifierGroup", "MeasQualifier", "EnergyImpactID", "MeasOption", "Version", "StartDate", "ExpiryDate", "Order", "Comment" FROM meas."MeasQual" ORDER BY "MeasQualifierGroup", "Order";',
     true, false, 'Qualifier groups of the measures', 'L,L,L,C,C,C,C,R,L', '#,S,S,S,S,S,S,S,S', '140,100,140,70,90,90,90,50,x', false),
    ('cpMeasure', 3, 'Qualifier Descriptions', 'MeasQualDesc', 'meas',
     'SELECT "MeasQualifier", "MeasQualifierDesc" FROM meas."MeasQualDesc" ORDER BY "MeasQualifier";',
     true, false, 'What each measure qualifier stands for', 'L,L', '#,S', '120,x', false),
    ('cpMeasure', 2, 'Supported Application Types', 'SupportedAppType', 'spt',
     'SELECT "SupportedAppType", "SupportedAppTypeDesc" FROM spt."SupportedAppType" ORDER BY "SupportedAppType";',
     true, false, 'Applications a measure definition supports', 'C,L', '#,S', '90,x', false),
    ('cpMeasure', 1, 'Impact Calculation Types', 'MeasImpactCalcType', 'spt',
     'SELECT "MeasImpactCalcType", "MeasImpactCalcDesc", "HTMLtext" FROM spt."MeasImpactCalcType" ORDER BY "MeasImpactCalcType";',
     true, true, 'How the energy impacts of a measure are calculated', 'L,L', '#,S', '120,x', false),
    ('cpImpacts', 2, 'Normalizing Units', 'NormUnit', 'spt',
     'SELECT "NormUnit", "NormUnitDesc" FROM spt."NormUnit" ORDER BY "NormUnit";',
     true, false, 'Units the impacts and costs are given per', 'L,L', '#,S', '90,x', false),
    ('cpImpacts', 1, 'Building HVAC Types', 'BldgHVAC', 'applic',
     'SELECT "BldgHVAC", "BldgHVACDesc" FROM applic."BldgHVAC" ORDER BY "BldgHVAC";',
     true, false, 'HVAC type codes of the energy impacts', 'C,L', '#,S', '70,x', false),
    ('cpApplic', 4, 'Sectors', 'Sector', 'applic',
     'SELECT "Index", "Sector", "SectorDesc", "Comment" FROM applic."Sector" ORDER BY "Index";',
     true, false, 'Sectors of the building types', 'R,C,L,L', 'I,#,S,S', '50,60,160,x', false),
    ('cpApplic', 3, 'Building Types', 'BldgType', 'applic',
     'SELECT "Sector", "BldgType", "BldgTypeDesc", "IsTARNBldg", "State", "Comment" FROM applic."BldgType" ORDER BY "Sector", "BldgType";',
     true, false, 'Building types (sub-sectors)', 'C,C,L,C,C,L', '#,#,S,S,S,S', '60,70,220,80,80,x', false),
    ('cpApplic', 2, 'Building Vintages', 'BldgVint', 'applic',
     'SELECT "BldgVint", "BldgVintDesc" FROM applic."BldgVint" ORDER BY "BldgVint";',
     true, false, 'Building vintages of the energy impacts', 'C,L', '#,S', '70,x', false),
    ('cpApplic', 1, 'Building Locations', 'BldgLoc', 'applic',
     'SELECT "BldgLoc", "BldgLocDesc" FROM applic."BldgLoc" ORDER BY "BldgLoc";',
     true, false, 'Climate zones and territories', 'C,L', '#,S', '70,x', false),
    ('cpMeasCost', 2, 'Labor Rates', 'Labor Rates', 'spt',
     'SELECT "LaborRate", "BaseLaborRate" FROM spt."Labor Rates" ORDER BY "LaborRate";',
     true, false, 'Base labour rate of each labour category, dollars per hour', 'L,R', '#,C', '160,90', false),
    ('cpMeasCost', 1, 'Cost Adjustments', 'Cost Adjustments', 'spt',
     'SELECT "AdjustType", "BldgLoc", "MatlMult", "LaborMult" FROM spt."Cost Adjustments" ORDER BY "AdjustType", "BldgLoc";',
     true, false, 'Material and labour multipliers by adjustment type and location', 'C,C,R,R', '#,#,C,C', '80,70,80,80', false),
    ('cpOther', 2, 'Comment Categories', 'CommentCategory', 'comment',
     'SELECT "flag", "Category" FROM comment."CommentCategory" ORDER BY "flag";',
     true, false, 'Categories of reviewer comments', 'R,L', 'I,S', '50,x', false),
    ('cpOther', 1, 'Technology Parameter Lists', 'ParamList', 'tech',
     'SELECT "List", "Code", "Description" FROM tech."ParamList" ORDER BY "List", "Code";',
     false, false, 'Coded values of list parameters', 'L,C,L', '#,#,S', '100,80,x', false);

INSERT INTO spt.helpconfig (section, suptable, link)
SELECT s, t, 'https://example.org/vanto/help/' || l
FROM (VALUES
    ('Default', 'na', 'index.html'),
    ('Implement', 'na', 'catalog.html'),
    ('Measure', 'na', 'measures.html'),
    ('Impacts', 'na', 'impacts.html'),
    ('Comment', 'na', 'comments.html'),
    ('Cost', 'na', 'costs.html'),
    ('Class', 'na', 'classification.html'),
    ('Technology', 'na', 'technologies.html'),
    ('Support', 'na', 'support.html'),
    ('Support', 'NTG', 'support.html#ntg'),
    ('Support', 'EUL', 'support.html#eul'),
    ('Support', 'Labor Rates', 'support.html#labor'),
    ('IMWts', 'na', 'weights.html'),
    ('XMWts', 'na', 'crossmeasures.html'),
    ('AddMeasure', 'na', 'newmeasure.html'),
    ('VANTOabout', 'na', 'about.html'),
    ('TARNchangelog', 'na', 'tarn-changes.html'),
    ('PEARchangelog', 'na', 'review-changes.html'),
    ('PrelimReview', 'na', 'preliminary.html'),
    ('Download', 'na', 'download.html'),
    ('Browse', 'na', 'browse.html'),
    ('VANTOhelp', 'na', 'subjects.html')) AS v (s, t, l);

-- ================================================================ classification counters

-- A catalog record belongs to the classes of its measure; measures and cost records to their
-- own; technologies to their type. The TARN counters keep only versions of the regulator.
CREATE TEMP TABLE class_use AS
SELECT 'imp' AS kind, m."UseCategory" AS uc, m."UseSubCategory" AS usc, m."TechGroup" AS tg, m."TechType" AS tt,
       false AS tarn
FROM exante."Implementation" i
JOIN exante."Measure" m ON m."MeasureID" = i."MeasureID" AND m."Version" = i."MeasureVersion"
UNION ALL
SELECT 'meas', "UseCategory", "UseSubCategory", "TechGroup", "TechType", "Version" LIKE 'TARN%'
FROM meas."MeasureExt" WHERE "Index" <> 0
UNION ALL
SELECT 'cost', "UseCategory", "UseSubCategory", "TechGroup", "TechType", "Version" LIKE 'TARN%'
FROM exante."MeasureCost" WHERE "Index" <> 0;

UPDATE tech."TechType" t SET
    "NumTechs" = (SELECT count(*) FROM tech."Technology" x WHERE x."TypeID" = t."Index"),
    "NumImp" = (SELECT count(*) FROM class_use u WHERE u.kind = 'imp' AND u.tg = t."TechGroup" AND u.tt = t."TechType"),
    "NumMeas" = (SELECT count(*) FROM class_use u WHERE u.kind = 'meas' AND u.tg = t."TechGroup" AND u.tt = t."TechType"),
    "NumCost" = (SELECT count(*) FROM class_use u WHERE u.kind = 'cost' AND u.tg = t."TechGroup" AND u.tt = t."TechType"),
    "NumTARNMeas" = (SELECT count(*) FROM class_use u WHERE u.kind = 'meas' AND u.tarn AND u.tg = t."TechGroup" AND u.tt = t."TechType"),
    "NumTARNCost" = (SELECT count(*) FROM class_use u WHERE u.kind = 'cost' AND u.tarn AND u.tg = t."TechGroup" AND u.tt = t."TechType");

UPDATE tech."TechGroup" g SET
    "NumTechs" = (SELECT count(*) FROM tech."Technology" x JOIN tech."TechType" t ON t."Index" = x."TypeID"
                  WHERE t."TechGroup" = g."TechGroup"),
    "NumImp" = (SELECT count(*) FROM class_use u WHERE u.kind = 'imp' AND u.tg = g."TechGroup"),
    "NumMeas" = (SELECT count(*) FROM class_use u WHERE u.kind = 'meas' AND u.tg = g."TechGroup"),
    "NumCost" = (SELECT count(*) FROM class_use u WHERE u.kind = 'cost' AND u.tg = g."TechGroup"),
    "NumTARNMeas" = (SELECT count(*) FROM class_use u WHERE u.kind = 'meas' AND u.tarn AND u.tg = g."TechGroup"),
    "NumTARNCost" = (SELECT count(*) FROM class_use u WHERE u.kind = 'cost' AND u.tarn AND u.tg = g."TechGroup");

UPDATE tech."UseCategory" c SET
    "NumImp" = (SELECT count(*) FROM class_use u WHERE u.kind = 'imp' AND u.uc = c."UseCategory"),
    "NumMeas" = (SELECT count(*) FROM class_use u WHERE u.kind = 'meas' AND u.uc = c."UseCategory"),
    "NumCost" = (SELECT count(*) FROM class_use u WHERE u.kind = 'cost' AND u.uc = c."UseCategory"),
    "NumTARNMeas" = (SELECT count(*) FROM class_use u WHERE u.kind = 'meas' AND u.tarn AND u.uc = c."UseCategory"),
    "NumTARNCost" = (SELECT count(*) FROM class_use u WHERE u.kind = 'cost' AND u.tarn AND u.uc = c."UseCategory");

UPDATE tech."UseSubCategory" c SET
    "NumImp" = (SELECT count(*) FROM class_use u WHERE u.kind = 'imp' AND u.uc = c."UseCategory" AND u.usc = c."UseSubCategory"),
    "NumMeas" = (SELECT count(*) FROM class_use u WHERE u.kind = 'meas' AND u.uc = c."UseCategory" AND u.usc = c."UseSubCategory"),
    "NumCost" = (SELECT count(*) FROM class_use u WHERE u.kind = 'cost' AND u.uc = c."UseCategory" AND u.usc = c."UseSubCategory"),
    "NumTARNMeas" = (SELECT count(*) FROM class_use u WHERE u.kind = 'meas' AND u.tarn AND u.uc = c."UseCategory" AND u.usc = c."UseSubCategory"),
    "NumTARNCost" = (SELECT count(*) FROM class_use u WHERE u.kind = 'cost' AND u.tarn AND u.uc = c."UseCategory" AND u.usc = c."UseSubCategory");
