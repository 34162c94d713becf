-- Layout of the ex-ante databases "exante" and "currentbp" (both get exactly this file).
-- Identifiers keep the mixed case the client names them by, so every one is quoted.
-- Keys follow how the client identifies rows; indexes cover the joins it makes.

SET client_min_messages = warning;

CREATE SCHEMA spt;
CREATE SCHEMA config;
CREATE SCHEMA comment;
CREATE SCHEMA applic;
CREATE SCHEMA tech;
CREATE SCHEMA meas;
CREATE SCHEMA exante;
CREATE SCHEMA costeff;
CREATE SCHEMA ie;

-- ---------------------------------------------------------------- spt: program support

-- Register of program versions; the client compares its own version with it after log-in.
CREATE TABLE spt."rezavavev" (
    "version"   text PRIMARY KEY,
    "index"     integer NOT NULL UNIQUE,
    "compindex" integer NOT NULL,
    "updateURL" text,
    "comment"   text
);

CREATE TABLE spt."ProgramOptions" (
    "Option"  text PRIMARY KEY,
    "Enabled" boolean NOT NULL DEFAULT false,
    "comment" text,
    "desc"    text,
    "dbname"  text
);

CREATE TABLE spt.helpconfig (
    section  text NOT NULL,
    suptable text NOT NULL DEFAULT 'na',
    link     text NOT NULL,
    PRIMARY KEY (section, suptable)
);

CREATE TABLE spt."SupportTables" (
    "Group"         text NOT NULL,
    "Order"         integer NOT NULL,
    "Label"         text PRIMARY KEY,
    "TableName"     text NOT NULL UNIQUE,
    "Schema"        text NOT NULL,
    "SQL"           text NOT NULL,
    "Display"       boolean NOT NULL DEFAULT true,
    "DisplayHTML"   boolean NOT NULL DEFAULT false,
    "Usage"         text,
    "FldAlign"      text,
    "FldFormat"     text,
    "FldWidth"      text,
    "ShowOnStartup" boolean NOT NULL DEFAULT false
);

-- Program administrators; also the support table "PA" (PADesc).
CREATE TABLE spt."PA" (
    "PA"     text PRIMARY KEY,
    "Name"   text NOT NULL,
    "PADesc" text
);

CREATE TABLE spt."DeliveryType" (
    "DeliveryType"     text PRIMARY KEY,
    "DeliveryTypeDesc" text
);

CREATE TABLE spt."MeasAppType" (
    "MeasAppType"     text PRIMARY KEY,
    "MeasAppTypeDesc" text
);

CREATE TABLE spt."SupportedAppType" (
    "SupportedAppType"     text PRIMARY KEY,
    "SupportedAppTypeDesc" text
);

-- Carries formatted help text per calculation type for the support tab's HTML pane.
CREATE TABLE spt."MeasImpactCalcType" (
    "MeasImpactCalcType" text PRIMARY KEY,
    "MeasImpactCalcDesc" text,
    "HTMLtext"           text
);

CREATE TABLE spt."NormUnit" (
    "NormUnit"     text PRIMARY KEY,
    "NormUnitDesc" text
);

-- Labour categories and their base rates (dollars per hour).
CREATE TABLE spt."Labor Rates" (
    "LaborRate"     text PRIMARY KEY,
    "BaseLaborRate" double precision NOT NULL
);

-- Location multipliers; the client keys them by adjustment type + location ("CZIOU").
CREATE TABLE spt."Cost Adjustments" (
    "AdjustType" text NOT NULL,
    "BldgLoc"    text NOT NULL,
    "MatlMult"   double precision NOT NULL,
    "LaborMult"  double precision NOT NULL,
    PRIMARY KEY ("AdjustType", "BldgLoc")
);

-- ---------------------------------------------------------------- config: users

-- config."Commenters" (the comment rights of each log-in role) and config.user_rights() (those of
-- the logged-in person) are made by migrate_own_name_reviewers.sql, which also converts a database
-- of the older shared-account model.

-- ---------------------------------------------------------------- comment: reviewer comments

CREATE TABLE comment."CommentCategory" (
    "flag"     integer PRIMARY KEY,
    "Category" text NOT NULL
);

-- No key of its own: a comment is found by author, text, table, timestamp and both values.
CREATE TABLE comment."Comments" (
    "table"     text NOT NULL,
    fn1val      text NOT NULL,
    fn2val      text,
    "timestamp" text NOT NULL,
    "user"      text NOT NULL DEFAULT session_user,  -- the author: set by the server (grants.sql)
    "public"    boolean NOT NULL DEFAULT false,
    "comment"   text NOT NULL,
    "flag"      integer NOT NULL DEFAULT 0,
    ipaddress   text DEFAULT inet_client_addr()::text
);
CREATE INDEX "Comments_record" ON comment."Comments" ("table", fn1val, fn2val);
CREATE INDEX "Comments_flag" ON comment."Comments" ("flag");

-- ---------------------------------------------------------------- applic: sectors and buildings

CREATE TABLE applic."Sector" (
    "Index"      integer NOT NULL UNIQUE,
    "Sector"     text PRIMARY KEY,
    "SectorDesc" text NOT NULL,
    "Comment"    text
);

CREATE TABLE applic."BldgType" (
    "Index"        integer NOT NULL UNIQUE,
    "Sector"       text NOT NULL,
    "BldgType"     text PRIMARY KEY,
    "BldgTypeDesc" text NOT NULL,
    "IsTARNBldg"   boolean NOT NULL DEFAULT false,
    "State"        text,
    "Comment"      text
);
CREATE INDEX "BldgType_Sector" ON applic."BldgType" ("Sector");

CREATE TABLE applic."BldgVint" (
    "BldgVint"     text PRIMARY KEY,
    "BldgVintDesc" text NOT NULL
);

CREATE TABLE applic."BldgLoc" (
    "BldgLoc"     text PRIMARY KEY,
    "BldgLocDesc" text NOT NULL
);

-- Support table "BldgHVAC": the HVAC type codes of impact rows.
CREATE TABLE applic."BldgHVAC" (
    "BldgHVAC"     text PRIMARY KEY,
    "BldgHVACDesc" text NOT NULL
);

-- ---------------------------------------------------------------- tech: technologies and classification

CREATE TABLE tech."TechGroup" (
    "TechGroup"     text PRIMARY KEY,
    "TechGroupDesc" text NOT NULL,
    "Comment"       text,
    "State"         text,
    "NumTechs"      integer NOT NULL DEFAULT 0,
    "NumImp"        integer NOT NULL DEFAULT 0,
    "NumMeas"       integer NOT NULL DEFAULT 0,
    "NumCost"       integer NOT NULL DEFAULT 0,
    "NumTARNMeas"   integer NOT NULL DEFAULT 0,
    "NumTARNCost"   integer NOT NULL DEFAULT 0
);

CREATE TABLE tech."TechType" (
    "Index"        integer PRIMARY KEY,
    "TechGroup"    text NOT NULL,
    "TechType"     text NOT NULL,
    "TechTypeDesc" text NOT NULL,
    "NormUnit"     text,
    "defEULCode"   text,
    "State"        text,
    "Comment"      text,
    "NumTechs"     integer NOT NULL DEFAULT 0,
    "NumImp"       integer NOT NULL DEFAULT 0,
    "NumMeas"      integer NOT NULL DEFAULT 0,
    "NumCost"      integer NOT NULL DEFAULT 0,
    "NumTARNMeas"  integer NOT NULL DEFAULT 0,
    "NumTARNCost"  integer NOT NULL DEFAULT 0,
    UNIQUE ("TechGroup", "TechType")
);

CREATE TABLE tech."UseCategory" (
    "UseCategory"     text PRIMARY KEY,
    "UseCategoryDesc" text NOT NULL,
    "Comment"         text,
    "State"           text,
    "NumImp"          integer NOT NULL DEFAULT 0,
    "NumMeas"         integer NOT NULL DEFAULT 0,
    "NumCost"         integer NOT NULL DEFAULT 0,
    "NumTARNMeas"     integer NOT NULL DEFAULT 0,
    "NumTARNCost"     integer NOT NULL DEFAULT 0
);

-- "comment" is lower case in this one table.
CREATE TABLE tech."UseSubCategory" (
    "Index"              integer PRIMARY KEY,
    "UseCategory"        text NOT NULL,
    "UseSubCategory"     text NOT NULL,
    "UseSubCategoryDesc" text NOT NULL,
    "State"              text,
    "comment"            text,
    "NumImp"             integer NOT NULL DEFAULT 0,
    "NumMeas"            integer NOT NULL DEFAULT 0,
    "NumCost"            integer NOT NULL DEFAULT 0,
    "NumTARNMeas"        integer NOT NULL DEFAULT 0,
    "NumTARNCost"        integer NOT NULL DEFAULT 0,
    UNIQUE ("UseCategory", "UseSubCategory")
);

CREATE TABLE tech."Technology" (
    "Index"       integer PRIMARY KEY,
    "Name"        text NOT NULL UNIQUE,
    "TypeID"      integer NOT NULL,
    "Description" text,
    "SrcCode"     text
);
CREATE INDEX "Technology_TypeID" ON tech."Technology" ("TypeID");

CREATE TABLE tech."ParamDefn" (
    "ID"        integer PRIMARY KEY,
    "Code"      text NOT NULL UNIQUE,
    "Display"   text NOT NULL,
    "Units"     text,
    "ValueType" text NOT NULL,
    "ValMin"    double precision,
    "ValMax"    double precision,
    "List"      text,
    "Required"  boolean NOT NULL DEFAULT false
);

CREATE TABLE tech."TechID2Param" (
    "TechID"   integer NOT NULL,
    "TechName" text NOT NULL,
    "ParamID"  integer NOT NULL,
    "ParamVal" text,
    PRIMARY KEY ("TechID", "ParamID")
);
CREATE INDEX "TechID2Param_TechName" ON tech."TechID2Param" ("TechName", "ParamID");

CREATE TABLE tech."TypeID2ParamID" (
    "TechTypeID" integer NOT NULL,
    "ParamID"    integer NOT NULL,
    "ParamOrd"   integer NOT NULL,
    PRIMARY KEY ("TechTypeID", "ParamID")
);

CREATE TABLE tech."ParamList" (
    "List"        text NOT NULL,
    "Code"        text NOT NULL,
    "Description" text,
    PRIMARY KEY ("List", "Code")
);

CREATE TABLE tech."CodeLtgTech" (
    "TechID"          text NOT NULL,
    "Code_TechID"     text NOT NULL,
    "TechApplication" text,
    PRIMARY KEY ("TechID", "Code_TechID")
);

-- ---------------------------------------------------------------- meas: measure definitions, qualifiers, weights

-- Measure definitions as maintained; meas."MeasureExt" is the extended copy the client lists.
CREATE TABLE meas."Measure" (
    "MeasureID"          text NOT NULL,
    "Version"            text NOT NULL,
    "VersionSource"      text,
    "Description"        text,
    "SourceDesc"         text,
    "PA"                 text,
    "Status"             text,
    "ReviewStatus"       text,
    "MeasType"           text,
    "StartDate"          date,
    "ExpiryDate"         date,
    "MeasQualifierGroup" text,
    "EnergyImpactID"     text,
    "EnImpCalcType"      text,
    "IETableName"        text,
    "ImpScaleBasis"      text,
    "MeasCostID"         text,
    "StdCostID"          text,
    "EUL_ID"             text,
    "RUL_ID"             text,
    "MeasTechID"         text,
    "StdTechID"          text,
    "PreTechID"          text,
    "MeasDesc"           text,
    "StdDesc"            text,
    "PreDesc"            text,
    "PreScaleVal"        double precision,
    "StdScaleVal"        double precision,
    "SupportedAppType"   text,
    "TechBased"          boolean NOT NULL DEFAULT false,
    "WeightGroupID"      text,
    "UseCategory"        text,
    "UseSubCategory"     text,
    "TechGroup"          text,
    "TechType"           text,
    "Comment"            text,
    "ReviewComment"      text,
    PRIMARY KEY ("MeasureID", "Version")
);

-- The measure list: every definition with its classification names and the scale
-- bases and values of its technologies. Index 0 is a template row the client skips.
-- BaseTechID repeats PreTechID under the name the technology look-ups use;
-- MsrQualifier names the qualifier a cross-measure component contributes.
CREATE TABLE meas."MeasureExt" (
    "Index"              integer PRIMARY KEY,
    "MeasureID"          text NOT NULL,
    "Version"            text NOT NULL,
    "VersionSource"      text,
    "Description"        text,
    "SourceDesc"         text,
    "PA"                 text,
    "Status"             text,
    "ReviewStatus"       text,
    "MeasType"           text,
    "StartDate"          date,
    "ExpiryDate"         date,
    "MeasQualifierGroup" text,
    "EnergyImpactID"     text,
    "EnImpCalcType"      text,
    "IETableName"        text,
    "ImpScaleBasis"      text,
    "MeasCostID"         text,
    "StdCostID"          text,
    "EUL_ID"             text,
    "RUL_ID"             text,
    "MeasTechID"         text,
    "StdTechID"          text,
    "PreTechID"          text,
    "BaseTechID"         text,
    "MeasDesc"           text,
    "StdDesc"            text,
    "PreDesc"            text,
    "MsrEULCode"         text,
    "PreEULCode"         text,
    "MsScaleBas"         text,
    "MsScaleVal"         double precision,
    "CdScaleBas"         text,
    "CdScaleVal"         double precision,
    "ExScaleBas"         text,
    "ExScaleVal"         double precision,
    "PreScaleVal"        double precision,
    "StdScaleVal"        double precision,
    "SupportedAppType"   text,
    "TechBased"          boolean NOT NULL DEFAULT false,
    "WeightGroupID"      text,
    "MsrQualifier"       text,
    "UseCategory"        text,
    "UseSubCategory"     text,
    "TechGroup"          text,
    "TechType"           text,
    "UseCatName"         text,
    "UseSubCatName"      text,
    "TechGroupName"      text,
    "TechTypeName"       text,
    "Comment"            text,
    "ReviewComment"      text,
    UNIQUE ("MeasureID", "Version")
);
CREATE INDEX "MeasureExt_Class" ON meas."MeasureExt" ("UseCategory", "UseSubCategory", "TechGroup", "TechType");

CREATE TABLE meas."MeasQual" (
    "MeasQualifierGroup" text NOT NULL,
    "MeasQualifier"      text NOT NULL,
    "EnergyImpactID"     text NOT NULL,
    "MeasOption"         text,
    "Version"            text NOT NULL,
    "StartDate"          date,
    "ExpiryDate"         date,
    "Order"              integer NOT NULL,
    "Comment"            text,
    PRIMARY KEY ("MeasQualifierGroup", "MeasQualifier")
);
CREATE INDEX "MeasQual_Impact" ON meas."MeasQual" ("EnergyImpactID", "Version");

CREATE TABLE meas."MeasQualDesc" (
    "MeasQualifier"     text PRIMARY KEY,
    "MeasQualifierDesc" text
);

-- Flat copy of measure impacts, written by position; the 20th column records who wrote the row.
CREATE TABLE meas."MeasEnImp" (
    "MeasureID"           text NOT NULL,
    "MeasQualifier"       text,
    "QualVersion"         text,
    "VersionSource"       text,
    "LastMod"             text,
    "PA"                  text,
    "BldgType"            text,
    "BldgVint"            text,
    "BldgHVAC"            text,
    "BldgLoc"             text,
    "NormUnit"            text,
    "APreWBkWh"           double precision,
    "APreWBkW"            double precision,
    "APreWBtherm"         double precision,
    "AStdWBkWh"           double precision,
    "AStdWBkW"            double precision,
    "AStdWBtherm"         double precision,
    "ElecImpactProfileID" text,
    "GasImpactProfileID"  text,
    "EntryUser"           text DEFAULT current_user,
    "StartDate"           date,
    "ExpiryDate"          date
);
CREATE INDEX "MeasEnImp_MeasureID" ON meas."MeasEnImp" ("MeasureID");

CREATE TABLE meas."InterMeasWtGroup" (
    "Index"         integer NOT NULL UNIQUE,
    "WtGroup"       text PRIMARY KEY,
    "Desc"          text,
    "WtField"       text NOT NULL,
    "FldCode"       text,
    "WtBasis"       text,
    "WtRequirement" text,
    "Comment"       text
);

CREATE TABLE meas."InterMeasWtDef" (
    "WtGroup"  text NOT NULL,
    "WtSet"    text NOT NULL,
    "FldCode"  text NOT NULL,
    "PA"       text NOT NULL,
    "NewPA"    text NOT NULL,
    "BldgType" text NOT NULL,
    "BldgVint" text NOT NULL,
    "BldgLoc"  text NOT NULL,
    "BldgHVAC" text NOT NULL
);
CREATE INDEX "InterMeasWtDef_WtGroup" ON meas."InterMeasWtDef" ("WtGroup");

CREATE TABLE meas."InterMeasWts" (
    "WtSet"  text NOT NULL,
    "AppFld" text NOT NULL,
    "WtVal"  double precision NOT NULL,
    PRIMARY KEY ("WtSet", "AppFld")
);

CREATE TABLE meas."XMeasDefn" (
    "Index"        integer PRIMARY KEY,
    "XMeasWtGroup" text NOT NULL,
    "MeasureID"    text NOT NULL,
    "WtSetID"      text NOT NULL,
    "EnImpVersion" text,
    "Comment"      text
);
CREATE INDEX "XMeasDefn_Group" ON meas."XMeasDefn" ("XMeasWtGroup");

CREATE TABLE meas."XMeasWts" (
    "Index"        integer PRIMARY KEY,
    "WtSetID"      text NOT NULL,
    "PA"           text NOT NULL,
    "BldgType"     text NOT NULL,
    "BldgVint"     text NOT NULL,
    "BldgLoc"      text NOT NULL,
    "BldgHVAC"     text NOT NULL,
    "MsrQualifier" text,
    "Weight"       double precision NOT NULL
);
CREATE INDEX "XMeasWts_WtSetID" ON meas."XMeasWts" ("WtSetID");

-- ---------------------------------------------------------------- exante: the ex-ante tables

CREATE TABLE exante."Measure" (
    "MeasureID"          text NOT NULL,
    "Version"            text NOT NULL,
    "EnergyImpactID"     text,
    "Description"        text,
    "PreDesc"            text,
    "StdDesc"            text,
    "MeasDesc"           text,
    "MeasCostID"         text,
    "StdCostID"          text,
    "EUL_ID"             text,
    "RUL_ID"             text,
    "UseCategory"        text,
    "UseSubCategory"     text,
    "TechGroup"          text,
    "TechType"           text,
    "MeasQualifierGroup" text,
    "StartDate"          date,
    "ExpiryDate"         date,
    PRIMARY KEY ("MeasureID", "Version")
);
CREATE INDEX "Measure_MeasCostID" ON exante."Measure" ("MeasCostID");
CREATE INDEX "Measure_StdCostID" ON exante."Measure" ("StdCostID");

-- The measure catalog; money columns are numeric so cents stay exact.
CREATE TABLE exante."Implementation" (
    "id"               numeric PRIMARY KEY,
    "ImplementationID" text NOT NULL,
    "Description"      text,
    "Version"          text,
    "VersionSource"    text,
    "LastMod"          date,
    "SourceDesc"       text,
    "PA"               text,
    "MeasureID"        text,
    "MeasureVersion"   text,
    "MeasQualifier"    text,
    "GSIA_ID"          text,
    "NTG_ID"           text,
    "MeasAppType"      text,
    "MeasImpactType"   text,
    "DelivType"        text,
    "ImplementerID"    text,
    "CostQualifier"    text,
    "MeasCostID"       text,
    "StdCostID"        text,
    "ProgNonInc$"      numeric(12, 2),
    "OtherInc$"        numeric(12, 2),
    "OtherLab$"        numeric(12, 2),
    "OtherMat$"        numeric(12, 2),
    "OtherAdmin$"      numeric(12, 2),
    "CustReb$"         numeric(12, 2),
    "CustOBF$"         numeric(12, 2),
    "RPGen$"           numeric(12, 2),
    "RPLab$"           numeric(12, 2),
    "RPMat$"           numeric(12, 2),
    "Status"           text,
    "ReviewStatus"     text,
    "ReviewComment"    text,
    "SubmittedDate"    date,
    "AvailableDate"    date,
    "Comment"          text,
    "CEVComment"       text,
    "CEVStatus"        text,
    "StartDate"        date,
    "ExpiryDate"       date
);
CREATE INDEX "Implementation_ImplementationID" ON exante."Implementation" ("ImplementationID");
CREATE INDEX "Implementation_Measure" ON exante."Implementation" ("MeasureID", "MeasureVersion");
CREATE INDEX "Implementation_MeasCostID" ON exante."Implementation" ("MeasCostID");
CREATE INDEX "Implementation_StdCostID" ON exante."Implementation" ("StdCostID");

-- Index 0 is a template row the client skips.
CREATE TABLE exante."MeasureCost" (
    "Index"          integer PRIMARY KEY,
    "PA"             text NOT NULL,
    "MeasCostID"     text NOT NULL,
    "Description"    text,
    "NormUnit"       text,
    "Version"        text,
    "VersionSource"  text,
    "SourceDesc"     text,
    "Sector"         text,
    "UseCategory"    text,
    "UseSubCategory" text,
    "TechGroup"      text,
    "TechType"       text,
    "TechID"         text,
    "BldgType"       text,
    "BldgVint"       text,
    "BldgLoc"        text,
    "CostQualifier"  text,
    "CostType"       text,
    "GenCost"        double precision,
    "LaborCost"      double precision,
    "MatlCost"       double precision,
    "MatlCostConst"  double precision,
    "LaborCostConst" double precision,
    "MaxUnit"        double precision,
    "MinUnit"        double precision,
    "InstallHrs"     double precision,
    "LaborRate"      text,
    "LocCostAdj"     text,
    "MeasAppType"    text,
    "DelivType"      text,
    "NumUses"        integer NOT NULL DEFAULT 0,
    "StartDate"      date,
    "ExpiryDate"     date,
    "Status"         text,
    "ReviewStatus"   text,
    "ReviewComment"  text,
    "Comment"        text,
    "NomCostValue"   double precision
);
CREATE INDEX "MeasureCost_MeasCostID" ON exante."MeasureCost" ("MeasCostID");
CREATE INDEX "MeasureCost_TechID" ON exante."MeasureCost" ("TechID");

-- One row per impact set (EnergyImpactID, Version) and applicability; the key doubles as
-- the index of the impact query, which always selects by EnergyImpactID and Version.
CREATE TABLE exante."EnergyImpact" (
    "EnergyImpactID"      text NOT NULL,
    "Version"             text NOT NULL,
    "VersionSource"       text,
    "LastMod"             date,
    "PA"                  text NOT NULL,
    "BldgType"            text NOT NULL,
    "BldgVint"            text NOT NULL,
    "BldgHVAC"            text NOT NULL,
    "BldgLoc"             text NOT NULL,
    "NormUnit"            text,
    "NumUnit"             double precision,
    "MeasArea"            double precision,
    "ScaleBasis"          text,
    "APreEUkWh"           double precision,
    "APreEUkW"            double precision,
    "APreEUtherm"         double precision,
    "APreWBkWh"           double precision,
    "APreWBkW"            double precision,
    "APreWBtherm"         double precision,
    "AStdEUkWh"           double precision,
    "AStdEUkW"            double precision,
    "AStdEUtherm"         double precision,
    "AStdWBkWh"           double precision,
    "AStdWBkW"            double precision,
    "AStdWBtherm"         double precision,
    "ElecImpactProfileID" text,
    "GasImpactProfileID"  text,
    "Flag"                integer NOT NULL DEFAULT 1,
    CONSTRAINT "EnergyImpact_pkey" PRIMARY KEY
        ("EnergyImpactID", "Version", "PA", "BldgType", "BldgVint", "BldgHVAC", "BldgLoc")
);

-- ---------------------------------------------------------------- costeff: cost-effectiveness inputs and values

CREATE TABLE costeff."CEV" (
    "ImplementationID"    text NOT NULL,
    "StartDate"           date,
    "ExpiryDate"          date,
    "DelivType"           text,
    "MeasAppType"         text,
    "PA"                  text,
    "BldgType"            text,
    "BldgVint"            text,
    "BldgLoc"             text,
    "BldgHVAC"            text,
    "CostQualifier"       text,
    "APreWBkWh"           double precision,
    "APreWBkW"            double precision,
    "APreWBtherm"         double precision,
    "AStdWBkWh"           double precision,
    "AStdWBkW"            double precision,
    "AStdWBtherm"         double precision,
    "ElecImpactProfileID" text,
    "GasImpactProfileID"  text,
    "NTGR_kWh"            double precision,
    "NTGR_therm"          double precision,
    "GSIAValue"           double precision,
    "Msr_EUL_Yrs"         double precision,
    "Pre_RUL_Yrs"         double precision,
    "Msr_CostType"        text,
    "Msr_GenCost"         double precision,
    "Msr_LaborCost"       double precision,
    "Msr_MatlCost"        double precision,
    "Msr_InstallHrs"      double precision,
    "Msr_LaborRate"       text,
    "Msr_LaborCostConst"  double precision,
    "Msr_MatlCostConst"   double precision,
    "Msr_LocCostAdj"      text,
    "Msr_BaseLaborRate"   double precision,
    "Msr_MatlMult"        double precision,
    "Msr_LaborMult"       double precision,
    "Msr_UnitCost"        double precision,
    "Msr_InstCost"        double precision,
    "Std_CostType"        text,
    "Std_GenCost"         double precision,
    "Std_LaborCost"       double precision,
    "Std_MatlCost"        double precision,
    "Std_InstallHrs"      double precision,
    "Std_LaborRate"       text,
    "Std_LaborCostConst"  double precision,
    "Std_MatlCostConst"   double precision,
    "Std_LocCostAdj"      text,
    "Std_BaseLaborRate"   double precision,
    "Std_MatlMult"        double precision,
    "Std_LaborMult"       double precision,
    "Std_UnitCost"        double precision,
    "Std_InstCost"        double precision,
    "EnergyNormUnit"      text,
    "CostNormUnit"        text,
    "E31stkWh"            double precision,
    "E31stkW"             double precision,
    "E31sttherm"          double precision,
    "E31stYrs"            double precision,
    "E31stMsrUnitCost"    double precision,
    "E31stMsrInstCost"    double precision,
    "E32ndkWh"            double precision,
    "E32ndkW"             double precision,
    "E32ndtherm"          double precision,
    "E32ndMsrUnitCost"    double precision,
    "E32ndMsrInstCost"    double precision,
    "E3TargetSect"        text,
    "E3ImpactProfile"     text,
    imp_id                numeric NOT NULL
);
CREATE INDEX "CEV_imp_id" ON costeff."CEV" (imp_id);

-- Net-to-gross ratios; also the support table "NTG" (NTG_Measure_Type).
CREATE TABLE costeff."NTG" (
    "NTG"              text NOT NULL,
    "BldgType"         text NOT NULL,
    "BldgVint"         text NOT NULL,
    "StartDate"        date NOT NULL,
    "ExpiryDate"       date,
    "NTGR_kWh"         double precision NOT NULL,
    "NTGR_therm"       double precision NOT NULL,
    "NTG_Measure_Type" text,
    PRIMARY KEY ("NTG", "BldgType", "BldgVint", "StartDate")
);

-- Installation-rate adjustments; also the support table "GSIA" (Description).
CREATE TABLE costeff."GSIA" (
    "GSIA_ID"     text NOT NULL,
    "PA"          text NOT NULL,
    "BldgType"    text NOT NULL,
    "BldgVint"    text NOT NULL,
    "StartDate"   date NOT NULL,
    "ExpiryDate"  date,
    "GSIAValue"   double precision NOT NULL,
    "Description" text,
    PRIMARY KEY ("GSIA_ID", "PA", "BldgType", "BldgVint", "StartDate")
);

CREATE TABLE costeff."ElecImpactProfile" (
    "ElecImpactProfile"   text PRIMARY KEY,
    "E3TargetSector"      text NOT NULL,
    "E3ElecImpactProfile" text NOT NULL
);

CREATE TABLE costeff."EUL_basis" (
    "EUL_ID"         text NOT NULL,
    "StartDate"      date NOT NULL,
    "ExpiryDate"     date,
    "BldgType"       text NOT NULL,
    "BldgLoc"        text NOT NULL,
    "EUL_Yrs"        double precision,
    "RUL_Yrs"        double precision,
    "Description"    text,
    "Version"        text,
    "VersionSource"  text,
    "LastMod"        date,
    "TechGroup"      text,
    "TechType"       text,
    "defEFLH"        double precision,
    "BasisType"      text,
    "BasisValue"     double precision,
    "BasisDegFactor" double precision,
    "EUL_Max_Yrs"    double precision,
    "Status"         text,
    "HOU_cat"        text NOT NULL DEFAULT 'None',
    "UseCategory"    text,
    "UseSubCategory" text,
    "Sector"         text,
    "Comment"        text,
    PRIMARY KEY ("EUL_ID", "BldgType", "BldgLoc", "StartDate")
);
CREATE INDEX "EUL_basis_HOU_cat" ON costeff."EUL_basis" ("HOU_cat");

CREATE TABLE costeff."EUL_hou" (
    "HOU_cat"        text NOT NULL,
    "StartDate"      date NOT NULL,
    "ExpiryDate"     date,
    "BldgType"       text NOT NULL,
    "BldgLoc"        text NOT NULL,
    "HOU"            double precision NOT NULL,
    "UseCategory"    text,
    "UseSubCategory" text,
    "Sector"         text,
    "Comment"        text,
    PRIMARY KEY ("HOU_cat", "BldgType", "BldgLoc", "StartDate")
);

-- Support table "EUL": one summary row per life record ID.
CREATE TABLE costeff."EUL" (
    "EUL_ID"      text PRIMARY KEY,
    "EUL_Yrs"     double precision,
    "RUL_Yrs"     double precision,
    "Description" text
);

-- ---------------------------------------------------------------- ie: interactive-effects tables

-- One table per measure family, named by meas."MeasureExt"."IETableName". The factors are
-- stored as text holding numbers; the impact query casts them.
CREATE TABLE ie."IE_Ltg_Com" (
    "PA"        text NOT NULL,
    "BldgType"  text NOT NULL,
    "BldgVint"  text NOT NULL,
    "BldgHVAC"  text NOT NULL,
    "BldgLoc"   text NOT NULL,
    "kWh/kWh"   text NOT NULL,
    "kW/kW"     text NOT NULL,
    "therm/kWh" text NOT NULL,
    PRIMARY KEY ("BldgType", "BldgLoc", "PA", "BldgVint", "BldgHVAC")
);

CREATE TABLE ie."IE_WtrHt_Res" (LIKE ie."IE_Ltg_Com" INCLUDING ALL);
CREATE TABLE ie."IE_Refg_Com" (LIKE ie."IE_Ltg_Com" INCLUDING ALL);
