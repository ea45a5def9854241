-- The first version of the database schema, as the first program made it: databases of that version
-- are brought up to date by the upgrade steps (data/schemaupgrade.cpp), and tests make such a database
-- from this file. It stays as it is; a new database is made from schema.sql.
-- The data module's dialect fills in each database's column types for the placeholders ({key}, {int},
-- {money}, {text}, {code}, {date}, {datetime}, {blob}); a statement that starts with {sqlite} or
-- {postgres} runs on that database only. See README.md.
-- SQLite: dates are stored as text 'yyyy-MM-dd', date-times as 'yyyy-MM-dd HH:mm:ss'.
-- PostgreSQL: creates every table in the first schema of the search_path, then the indexes and the
-- reserved rows.
-- Runs as one transaction; each statement ends with ';' at the end of a line.

-- Settings: exactly one row, read at start-up and edited on the settings screen.
create table ini (
    UnitName          {text} NOT NULL,
    UnitMan           {text} NOT NULL,
    UnitTel           {text} NOT NULL,
    UnitFax           {text} NOT NULL,
    UnitAddr          {text} NOT NULL,
    BillString        {text} NOT NULL,
    CardPayPass       {int} NOT NULL,
    FreePayPass       {int} NOT NULL,
    FreePayPassWord   {text} NOT NULL,
    ArrearPayPass     {int} NOT NULL,
    ArrearPayPassWord {text} NOT NULL,
    DibsMax           {money} NOT NULL,
    ServiceTC         {int} NOT NULL,
    ServicePresentTC  {int} NOT NULL,
    OnDutyTime        {text} NOT NULL,
    OffDutyTime       {text} NOT NULL,
    PrintPage         {int} NOT NULL,
    Remind            {int} NOT NULL,
    BakDir            {text} NOT NULL
);

-- Emptied by initialisation and clean-up; nothing else uses it.
create table LOG (
    LOGNO   {key},
    LOGMemo {text}
);

-- Operators. BOPNO 1 is the built-in admin. Rights: one '1'/'0' per menu item, one string per menu group.
create table BOperator (
    BOPNO     {key},
    BOPName   {text},
    BOPPass   {text},
    BOPUsed   {int},
    BOPRightA {text},
    BOPRightB {text},
    BOPRightC {text},
    BOPRightD {text},
    BOPRightE {text},
    BOPRightF {text},
    BOPRightG {text},
    BOPMemo   {text}
);

-- Student grades; rates are the percentage of the list price paid (100 = full price).
create table BCardType (
    BCTNO          {key},
    BCTName        {text},
    BCTGoodsRate   {money},
    BCTServiceRate {money},
    BCTMemo        {text}
);

-- Students, one row per card. BMLNO 1 is the walk-in customer.
-- Registration leaves balance, count and the two flags to these defaults.
create table BMemberList (
    BMLNO        {key},
    BMLCardNO    {code},
    BMLpassword  {text},
    BMLName      {text},
    BMLSpelling  {code},
    BMLSex       {text},
    BMLIDCard    {text},
    BMLBirthday  {date},
    BMLPhoneCode {text},
    BMLAddress   {text},
    BMLCTNO      {int},
    BMLBeginDate {date},
    BMLEndDate   {date},
    BMLCash      {money} DEFAULT 0,
    BMLTimes     {int} DEFAULT 0,
    BMLUse       {int} DEFAULT 1,
    BMLNotDel    {int} DEFAULT 1,
    BMLMemo      {text},
    BMMinZu      {text},
    BMZhiDao     {text},
    BMMuDi       {text},
    BMFQXM       {text},
    BMFQDW       {text},
    BMFQDH       {text},
    BMMQXM       {text},
    BMMQDW       {text},
    BMMQDH       {text},
    BMXXJL       {text},
    BMYSJL       {text},
    BMXW         {text},
    BMPhoto      {blob}
);

-- Teacher grades. BWTRateTyp: 0 per lesson, 1 per student, 2 percentage of the fee.
create table BWorkType (
    BWTNO      {key},
    BWTName    {text},
    BWTRateTyp {int},
    BWTRate    {money},
    BWTMemo    {text}
);

-- Staff, teachers included. BELNO 1 stands for nobody; 9999-12-30 means no date.
create table BEmployeeList (
    BELNO        {key},
    BELCode      {code},
    BELName      {text},
    BELSpelling  {code},
    BELSex       {text},
    BELBirthday  {date},
    BELIDCard    {text},
    BELPhoneCode {text},
    BELAddress   {text},
    BELInDate    {date},
    BELOutDate   {date},
    BELStay      {int},
    BELOffice    {int},
    BELWTNO      {int},
    BELLaborage  {money},
    BELPhoto     {blob},
    BELMemo      {text}
);

-- Course types (specialities).
create table BServiceType (
    BSTNO   {key},
    BSTName {text},
    BSTMemo {text}
);

-- Course types a teacher teaches. No key and no unique constraint:
-- saving a staff record deletes the teacher's rows and writes them again.
create table BEmployeeServiceType (
    BESELNO {int},
    BESSTNO {int}
);

-- Teachers' weekly timetable; BETWeek 1 = Sunday ... 7 = Saturday.
create table BEmployeeTime (
    BETNO   {key},
    BETELNO {int},
    BETSTNO {int},
    BETWeek {int},
    BETTime {text},
    BETRoom {text}
);

-- Courses: BSLForm 0 public class, 1 small class. BSLSElCount stays NULL until the first settlement.
create table BServiceList (
    BSLNO       {key},
    BSLCode     {code},
    BSLName     {text},
    BSLSpelling {code},
    BSLType     {int},
    BSLForm     {int},
    BSLELNO     {int},
    BSLPrice    {money},
    BSLAmount   {int},
    BSLSum      {money},
    BSLCount    {int},
    BSLSElCount {int},
    BSLLong     {int},
    BSLRate     {money},
    BSLRateType {int},
    BSLStart    {int} DEFAULT 0,
    BSLEnd      {int} DEFAULT 0,
    BSLMemo     {text}
);

-- Scheduled lessons with the teacher's attendance. New sessions are inserted with
-- course, date, time, room and teacher only; the rest must start live and untaught.
-- BSCFromNO: on a void row split off a moved or handed-over lesson, that lesson's BSCNO.
create table BServiceCompose (
    BSCNO       {key},
    BSCSLNO     {int},
    BSCDate     {date},
    BSCTime     {datetime},
    BSCRoom     {text},
    BSCELNO     {int},
    BSCDutyTime {datetime},
    BSCAssess   {text},
    BSCAmerce   {money} DEFAULT 0,
    BSCUnuseful {int} DEFAULT 0,
    BSCOPName   {text},
    BSCMemo     {text},
    BSCEnd      {int} DEFAULT 0,
    BSCRate     {money} DEFAULT 0,
    BSCFromNO   {int} NOT NULL DEFAULT 0
);

-- Goods categories.
create table BGoodsType (
    BGTNO   {key},
    BGTName {text},
    BGTMemo {text}
);

-- Goods. Stock may hold decimals; it is only ever changed relative to itself, so it needs a start value.
-- BGLRateType is the unit text of the commission: '元' or '%'.
create table BGoodsList (
    BGLNO        {key},
    BGLCode      {code},
    BGLName      {text},
    BGLSpelling  {code},
    BGLType      {int},
    BGLSpecs     {text},
    BGLPrice     {money},
    BGLPriceIn   {money},
    BGLStockpile {money} DEFAULT 0,
    BGLRate      {money},
    BGLRateType  {text},
    BGLMemo      {text}
);

-- Suppliers.
create table BProviderList (
    BPLNO        {key},
    BPLName      {text},
    BPLSpelling  {code},
    BPLLinkman   {text},
    BPLPhoneCode {text},
    BPLAddress   {text},
    BPLPostcode  {text},
    BPLEmail     {text},
    BPLBank      {text},
    BPLAccounts  {text},
    BPLMemo      {text}
);

-- Salary items (shares the BST prefix with BServiceType).
create table BSalaryType (
    BSTNO   {key},
    BSTName {text},
    BSTMemo {text}
);

-- Emptied by initialisation; nothing else uses it.
create table BEmployeeWorkTypt (
    BEWNO   {key},
    BEWName {text}
);

-- Bills. The key is assigned by the program: yyyyMMdd and a serial, text so it may grow past 999 a day.
-- A bill is opened with only its number and student; amounts start at 0 and the bill open.
create table CCashMain (
    CCMNO       {code} NOT NULL PRIMARY KEY,
    CCMMLNO     {int},
    CCMGoods    {money} DEFAULT 0,
    CCMService  {money} DEFAULT 0,
    CCMDiscount {money} DEFAULT 0,
    CCMDibs     {money} DEFAULT 0,
    CCMCardPay  {money} DEFAULT 0,
    CCMCashPay  {money} DEFAULT 0,
    CCMBankPay  {money} DEFAULT 0,
    CCMTokenPay {money} DEFAULT 0,
    CCMFree     {money} DEFAULT 0,
    CCMArrear   {money} DEFAULT 0,
    CCMCashTime {datetime},
    CCMEnd      {int} DEFAULT 0,
    CCMOPName   {text},
    CCMMemo     {text}
);

-- Goods lines of a bill; CCGEnd 0 while the bill is open.
create table CCashGoods (
    CCGNO       {key},
    CCGCMNO     {text},
    CCGMLNO     {int},
    CCGGLNO     {int},
    CCGAmount   {int},
    CCGPrice    {money},
    CCGDiscount {money},
    CCGSubtotal {money},
    CCGELNO     {int},
    CCGRate     {money},
    CCGDate     {datetime},
    CCGEnd      {int} DEFAULT 0
);

-- Course lines of a bill; CCSEnd 0 while the bill is open.
create table CCashService (
    CCSNO       {key},
    CCSCMNO     {text},
    CCSMLNO     {int},
    CCSSLNO     {int},
    CCSPrice    {money},
    CCSAmount   {int},
    CCSPresent  {int} DEFAULT 0,
    CCSDiscount {money},
    CCSSubtotal {money},
    CCSDate     {datetime},
    CCSEnd      {int} DEFAULT 0
);

-- Lessons booked by students, with their attendance. Sums subtract the refund, so it is never NULL.
create table CCashServiceTime (
    CCTNO         {key},
    CCTCMNO       {text},
    CCTCSNO       {int},
    CCTMLNO       {int},
    CCTSCNO       {int},
    CCTPrice      {money},
    CCTDutyTime   {datetime},
    CCTDutyAssess {text},
    CCTRefundment {money} NOT NULL DEFAULT 0,
    CCTOPName     {text},
    CCTMemo       {text}
);

-- Money movements on cards; amount always positive, CMFSort 0 in, 1 out.
-- CMFCTNO: the booked lesson (CCTNO) a refund belongs to, 0 otherwise.
create table CMemberFund (
    CMFNO     {key},
    CMFMLNO   {int},
    CMFCash   {money},
    CMFType   {text},
    CMFSort   {int} DEFAULT 0,
    CMFDate   {date},
    CMFCTNO   {int} DEFAULT 0,
    CMFOPName {text},
    CMFMemo   {text}
);

-- Running expenses.
create table CRunningExpenses (
    CRENO     {key},
    CREType   {text},
    CRECash   {money},
    CREELNO   {int},
    CREDate   {date},
    CREOPName {text},
    CREMemo   {text}
);

-- Salary entries; CSLType holds the item's name (BSalaryType.BSTName). Keyed so one row can be deleted.
create table CSalaryList (
    CSLNO     {key},
    CSLType   {text},
    CSLCash   {money},
    CSLELNO   {int},
    CSLDate   {date},
    CSLOPName {text},
    CSLMemo   {text}
);

-- Generated monthly salaries, one row per staff member and month.
create table CSalarySave (
    CSSNO          {key},
    CSSELNO        {int},
    CSSYear        {int},
    CSSMonth       {int},
    CSSBasic       {money},
    CSSRateGoods   {money},
    CSSRateService {money},
    CSSAmerce      {money},
    CSSOther       {money}
);

-- Scratch rows of lesson times being chosen; CTTNO numbers a whole choice and repeats.
create table CTmpTime (
    CTTNO   {int},
    CTTWeek {int},
    CTTDate {date},
    CTTTime {text},
    CTTRoom {text}
);

-- Office staff clock-in and clock-out, one row per staff member and day.
create table DDutyRegister (
    DDRNO          {key},
    DDRELNO        {int},
    DDRDate        {date},
    DDROnTime      {text},
    DDROffTime     {text},
    DDROnDutyTime  {datetime},
    DDROffDutyTime {datetime},
    DDROnAssess    {text},
    DDROffAssess   {text},
    DDRAmerce      {money} DEFAULT 0,
    DDROnOPName    {text},
    DDROffOPName   {text},
    DDRMemo        {text}
);

-- Goods receipts; GSMPLNO is NULL when no supplier was chosen.
create table GStockMain (
    GSMNO      {key},
    GSMPLNO    {int},
    GSMELNO    {int},
    GSMDate    {date},
    GSMInvoice {text},
    GSMSum     {money},
    GSMOPName  {text},
    GSMMemo    {text}
);

-- Lines of a goods receipt; quantities may hold decimals.
create table GStockDetail (
    GSDNO       {key},
    GSDSMNO     {int},
    GSDGLNO     {int},
    GSDAmount   {money},
    GSDPrice    {money},
    GSDSubtotal {money}
);

-- Goods taken for the school's own use.
create table GUse (
    GUSNO     {key},
    GUSGLNO   {int},
    GUSELNO   {int},
    GUSAmount {money},
    GUSDate   {date},
    GUSOPName {text},
    GUSMemo   {text}
);

-- Indexes. Columns holding another table's key, dates that queries filter on, codes and initials.
-- Initials and codes are searched by prefix with a range (col >= 'ZS' and col < 'ZT'); their columns
-- compare byte by byte ({code}: SQLite's own comparison, COLLATE "C" on PostgreSQL), so the range uses
-- a plain index whatever the database collation.

-- The card number is unique: SQLite keeps no name for a table constraint, so it is a named
-- unique index there; PostgreSQL keeps it as a table constraint of the same name.
{sqlite} create unique index uq_BMemberList_CardNO on BMemberList (BMLCardNO);
{postgres} alter table BMemberList add constraint uq_BMemberList_CardNO unique (BMLCardNO);

-- Operators: login names are unique (two workstations could otherwise add the same name).
create unique index uq_BOperator_Name on BOperator (BOPName);

-- Students: grade references, name initials, issue date.
create index ix_BMemberList_CTNO on BMemberList (BMLCTNO);
create index ix_BMemberList_Spelling on BMemberList (BMLSpelling);
create index ix_BMemberList_BeginDate on BMemberList (BMLBeginDate);

-- Staff and teachers.
create index ix_BEmployeeList_Code on BEmployeeList (BELCode);
create index ix_BEmployeeList_Spelling on BEmployeeList (BELSpelling);
create index ix_BEmployeeList_WTNO on BEmployeeList (BELWTNO);
create index ix_BEmployeeServiceType_ELNO on BEmployeeServiceType (BESELNO);
create index ix_BEmployeeServiceType_STNO on BEmployeeServiceType (BESSTNO);
create index ix_BEmployeeTime_ELNO on BEmployeeTime (BETELNO);
create index ix_BEmployeeTime_STNO on BEmployeeTime (BETSTNO);

-- Courses and their sessions. (BSCSLNO, BSCTime) lists a course's sessions in order and serves BSCSLNO alone.
create index ix_BServiceList_Code on BServiceList (BSLCode);
create index ix_BServiceList_Spelling on BServiceList (BSLSpelling);
create index ix_BServiceList_Type on BServiceList (BSLType);
create index ix_BServiceList_ELNO on BServiceList (BSLELNO);
create index ix_BServiceCompose_SLNO_Time on BServiceCompose (BSCSLNO, BSCTime);
create index ix_BServiceCompose_Time on BServiceCompose (BSCTime);
create index ix_BServiceCompose_Date on BServiceCompose (BSCDate);
create index ix_BServiceCompose_ELNO on BServiceCompose (BSCELNO);

-- Goods and suppliers; goods codes are searched by prefix like the initials.
create index ix_BGoodsList_Code on BGoodsList (BGLCode);
create index ix_BGoodsList_Spelling on BGoodsList (BGLSpelling);
create index ix_BGoodsList_Type on BGoodsList (BGLType);
create index ix_BProviderList_Spelling on BProviderList (BPLSpelling);

-- Bills and their lines.
create index ix_CCashMain_MLNO on CCashMain (CCMMLNO);
create index ix_CCashMain_CashTime on CCashMain (CCMCashTime);
create index ix_CCashGoods_CMNO on CCashGoods (CCGCMNO);
create index ix_CCashGoods_MLNO on CCashGoods (CCGMLNO);
create index ix_CCashGoods_GLNO on CCashGoods (CCGGLNO);
create index ix_CCashGoods_ELNO on CCashGoods (CCGELNO);
create index ix_CCashGoods_Date on CCashGoods (CCGDate);
create index ix_CCashService_CMNO on CCashService (CCSCMNO);
create index ix_CCashService_MLNO on CCashService (CCSMLNO);
create index ix_CCashService_SLNO on CCashService (CCSSLNO);
create index ix_CCashService_Date on CCashService (CCSDate);

-- Booked lessons: a student's booking of a session is looked up by the pair; the pair also serves CCTMLNO alone.
create index ix_CCashServiceTime_CMNO on CCashServiceTime (CCTCMNO);
create index ix_CCashServiceTime_CSNO on CCashServiceTime (CCTCSNO);
create index ix_CCashServiceTime_MLNO_SCNO on CCashServiceTime (CCTMLNO, CCTSCNO);
create index ix_CCashServiceTime_SCNO on CCashServiceTime (CCTSCNO);
create index ix_CCashServiceTime_DutyTime on CCashServiceTime (CCTDutyTime);

-- Card movements, expenses and salaries.
create index ix_CMemberFund_MLNO on CMemberFund (CMFMLNO);
create index ix_CMemberFund_Date on CMemberFund (CMFDate);
create index ix_CMemberFund_CTNO on CMemberFund (CMFCTNO);
create index ix_CRunningExpenses_ELNO on CRunningExpenses (CREELNO);
create index ix_CRunningExpenses_Date on CRunningExpenses (CREDate);
create index ix_CSalaryList_Type on CSalaryList (CSLType);
create index ix_CSalaryList_ELNO on CSalaryList (CSLELNO);
create index ix_CSalaryList_Date on CSalaryList (CSLDate);
create index ix_CSalarySave_ELNO on CSalarySave (CSSELNO);
create index ix_CSalarySave_Year_Month on CSalarySave (CSSYear, CSSMonth);
create index ix_CTmpTime_NO on CTmpTime (CTTNO);

-- Office attendance: one row per staff member and day; the pair also serves DDRELNO alone.
create index ix_DDutyRegister_ELNO_Date on DDutyRegister (DDRELNO, DDRDate);
create index ix_DDutyRegister_Date on DDutyRegister (DDRDate);

-- Stock movements.
create index ix_GStockMain_PLNO on GStockMain (GSMPLNO);
create index ix_GStockMain_ELNO on GStockMain (GSMELNO);
create index ix_GStockMain_Date on GStockMain (GSMDate);
create index ix_GStockDetail_SMNO on GStockDetail (GSDSMNO);
create index ix_GStockDetail_GLNO on GStockDetail (GSDGLNO);
create index ix_GUse_GLNO on GUse (GUSGLNO);
create index ix_GUse_ELNO on GUse (GUSELNO);
create index ix_GUse_Date on GUse (GUSDate);

-- The one settings row.
insert into ini (UnitName, UnitMan, UnitTel, UnitFax, UnitAddr, BillString, CardPayPass,
    FreePayPass, FreePayPassWord, ArrearPayPass, ArrearPayPassWord, DibsMax, ServiceTC,
    ServicePresentTC, OnDutyTime, OffDutyTime, PrintPage, Remind, BakDir)
values ('岚溪艺术学校', '', '', '', '', '', 0,
    0, '', 0, '', 1, 0,
    0, '8:00:00', '17:30:00', 0, 0, 'backup');

-- Reserved rows: the super user, the walk-in customer and the staff member who stands for nobody.
insert into BOperator (BOPNO, BOPName, BOPPass, BOPUsed, BOPRightA, BOPRightB, BOPRightC,
    BOPRightD, BOPRightE, BOPRightF, BOPRightG, BOPMemo)
values (1, 'admin', '1', 1, '1111111111111111111111111111111111111111',
    '1111111111111111111111111111111111111111',
    '1111111111111111111111111111111111111111',
    '1111111111111111111111111111111111111111',
    '1111111111111111111111111111111111111111',
    '1111111111111111111111111111111111111111',
    '1111111111111111111111111111111111111111',
    '超级用户');

insert into BMemberList (BMLNO, BMLCardNO, BMLpassword, BMLName, BMLSpelling, BMLCTNO)
values (1, '0', '', '散客', 'SK', 0);

insert into BEmployeeList (BELNO, BELCode, BELName, BELSpelling, BELBirthday, BELInDate,
    BELOutDate, BELStay, BELOffice, BELWTNO, BELLaborage)
values (1, '0', '无', 'W', '9999-12-30', '2000-01-01', '9999-12-30', 1, 0, 0, 0);

-- The seeds set their keys themselves; move the identity sequences past them.
{postgres} select setval(pg_get_serial_sequence('boperator', 'bopno'), (select max(BOPNO) from BOperator));
{postgres} select setval(pg_get_serial_sequence('bmemberlist', 'bmlno'), (select max(BMLNO) from BMemberList));
{postgres} select setval(pg_get_serial_sequence('bemployeelist', 'belno'), (select max(BELNO) from BEmployeeList));
