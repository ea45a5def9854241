#include "admin/operatorops.h"
#include "frontdesk/courseops.h"
#include "inventory/goodsops.h"
#include "staff/employeeops.h"
#include "staff/worktypeops.h"
#include "students/cardtypeops.h"
#include "tests/fixtures/testdb.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using DeleteOp = Outcome (*)(TformDbMain &, const QVariant &);

// A catalogue's delete as its screen declares it: the check asked before the question, and the delete,
// which checks once more in its own transaction.
struct Case
{
    QString table, key;
    QString insert;    // a new row named by the one value bound, returning its key
    QString reference; // makes something refer to the row (bound to its key)
    DeleteOp check;
    DeleteOp remove;
    QString refusal;
    QString caption = {};
    Outcome::Icon icon = Outcome::Icon::Warning;
};

} // namespace

Q_DECLARE_METATYPE(Case)

class TestCatalogueDelete : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { runOnEveryBackend(); }

    void cases_data()
    {
        QTest::addColumn<Case>("c");
        QTest::newRow("goods type") << Case{u"BGoodsType"_s,
                                            u"BGTNO"_s,
                                            u"insert into BGoodsType (BGTName) values (?) returning BGTNO"_s,
                                            u"insert into BGoodsList (BGLCode, BGLType) values ('001', ?)"_s,
                                            &GoodsOps::canDeleteGoodsType,
                                            &GoodsOps::deleteGoodsType,
                                            u"不能删除,请先删除此类型的所有商品。 "_s};
        QTest::newRow("goods") << Case{u"BGoodsList"_s,
                                       u"BGLNO"_s,
                                       u"insert into BGoodsList (BGLCode) values (?) returning BGLNO"_s,
                                       u"insert into GUse (GUSGLNO) values (?)"_s,
                                       &GoodsOps::canDeleteGoods,
                                       &GoodsOps::deleteGoods,
                                       u"不能删除,系统中已经存在此商品的相关记录。 "_s};
        QTest::newRow("supplier") << Case{u"BProviderList"_s,
                                          u"BPLNO"_s,
                                          u"insert into BProviderList (BPLName) values (?) returning BPLNO"_s,
                                          u"insert into GStockMain (GSMPLNO) values (?)"_s,
                                          &GoodsOps::canDeleteProvider,
                                          &GoodsOps::deleteProvider,
                                          u"不能删除,此供应商有进货记录。 "_s};
        QTest::newRow("teacher grade")
            << Case{u"BWorkType"_s,
                    u"BWTNO"_s,
                    u"insert into BWorkType (BWTName) values (?) returning BWTNO"_s,
                    u"insert into BEmployeeList (BELName, BELWTNO) values ('王五', ?)"_s,
                    &WorkTypeOps::canRemove,
                    &WorkTypeOps::remove,
                    u"不能删除，系统中已经存在此等级的员工!    "_s};
        QTest::newRow("student grade")
            << Case{u"BCardType"_s,
                    u"BCTNO"_s,
                    u"insert into BCardType (BCTName) values (?) returning BCTNO"_s,
                    u"insert into BMemberList (BMLName, BMLCTNO) values ('李四', ?)"_s,
                    &CardTypeOps::canRemove,
                    &CardTypeOps::remove,
                    u"不能删除,已有学员办了此类型的卡!  "_s};
        QTest::newRow("course type") << Case{
            u"BServiceType"_s,
            u"BSTNO"_s,
            u"insert into BServiceType (BSTName) values (?) returning BSTNO"_s,
            u"insert into BEmployeeTime (BETSTNO) values (?)"_s,
            &CourseOps::canDeleteServiceType,
            &CourseOps::deleteServiceType,
            u"不能删除,系统中已经存在此专业的课程或教师。 "_s};
        QTest::newRow("course") << Case{u"BServiceList"_s,
                                        u"BSLNO"_s,
                                        u"insert into BServiceList (BSLCode) values (?) returning BSLNO"_s,
                                        u"insert into CCashService (CCSSLNO) values (?)"_s,
                                        &CourseOps::canDeleteCourse,
                                        &CourseOps::deleteCourse,
                                        u"不能删除，系统中已经存在此课程的登记记录!    "_s};
        QTest::newRow("employee") << Case{u"BEmployeeList"_s,
                                          u"BELNO"_s,
                                          u"insert into BEmployeeList (BELName) values (?) returning BELNO"_s,
                                          u"insert into BEmployeeTime (BETELNO) values (?)"_s,
                                          &EmployeeOps::canRemove,
                                          &EmployeeOps::remove,
                                          u"不能删除，系统中已经存在此员工的工作记录!    "_s};
        // An operator carrying the built-in name (blanks around it count as the name).
        QTest::newRow("operator") << Case{u"BOperator"_s,
                                          u"BOPNO"_s,
                                          u"insert into BOperator (BOPName) values (?) returning BOPNO"_s,
                                          u"update BOperator set BOPName = ' admin ' where BOPNO = ?"_s,
                                          &OperatorOps::canRemove,
                                          &OperatorOps::remove,
                                          u"此为系统内置管理帐号,不能删除。"_s,
                                          u"提示"_s,
                                          Outcome::Icon::Information};
    }

    // A row something refers to is refused by the check, and by the delete itself when the reference
    // came after the check (another workstation); once nothing refers to a row, it goes.
    void cases()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(Case, c);
        TestDb t(backend);
        TformDbMain &db = t.db();
        requireIdentifier(c.table);
        requireIdentifier(c.key);
        const QString count = u"select count(*) from "_s + c.table + u" where "_s + c.key + u" = ?"_s;

        const QVariant used = db.scalar(c.insert, {u"甲"_s});
        QVERIFY(c.check(db, used).done);
        db.exec(c.reference, {used});
        for (const DeleteOp op : {c.check, c.remove}) {
            const Outcome refused = op(db, used);
            QVERIFY(!refused.done);
            QCOMPARE(refused.refusal, c.refusal);
            QCOMPARE(refused.caption, c.caption);
            QCOMPARE(int(refused.icon), int(c.icon));
        }
        QCOMPARE(db.scalar(count, {used}).toLongLong(), 1);

        const QVariant unused = db.scalar(c.insert, {u"乙"_s});
        QVERIFY(c.remove(db, unused).done);
        QCOMPARE(db.scalar(count, {unused}).toLongLong(), 0);
        QCOMPARE(db.scalar(count, {used}).toLongLong(), 1);
    }

    // The super user stays whatever his name.
    void superUserStays()
    {
        QFETCH_GLOBAL(QString, backend);
        TestDb t(backend);
        t.db().exec(u"update BOperator set BOPName = 'root' where BOPNO = 1"_s);
        const Outcome refused = OperatorOps::remove(t.db(), 1);
        QCOMPARE(refused.refusal, u"此用户为超级用户，不能删除。"_s);
        QCOMPARE(t.db().scalar(u"select count(*) from BOperator where BOPNO = 1"_s).toInt(), 1);
    }
};

QTEST_MAIN(TestCatalogueDelete)
#include "tst_cataloguedelete.moc"
