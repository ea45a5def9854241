#include "operatorops.h"

#include "core/rights.h"
#include "data/catalogue.h"
#include "data/reserved.h"
#include "data/textlimit.h"

using namespace Qt::StringLiterals;

namespace OperatorOps {
namespace {

const QString RightColumns = u"BOPRightA, BOPRightB, BOPRightC, BOPRightD, BOPRightE, BOPRightF, BOPRightG"_s;

// Some captions end in ideographic spaces: they widen the columns of their page's list.
QString widened(const QString &caption, int spaces)
{
    return caption + QString(spaces, QChar(0x3000));
}

// The ticks of one page, exactly as many as the page has boxes.
QList<bool> pageTicks(const Operator &op, int page)
{
    QList<bool> ticks = op.rights[page];
    const int positions = int(rightsPages()[page].captions.size());
    ticks.resize(positions, false);
    return ticks;
}

} // namespace

const std::array<RightsPage, TOperator::RightGroups> &rightsPages()
{
    static const std::array<RightsPage, TOperator::RightGroups> pages{{
        {u'A',
         u"系统维护"_s,
         {widened(u"系统参数设置"_s, 4), u"还原数据库"_s, u"备份数据库"_s, u"初始化数据库"_s, u"清理数据库"_s,
          u"操作员管理"_s}},
        {u'B',
         u"基本设置"_s,
         {u"教师等级设置"_s, u"学员等级设置"_s, u"供应商基本资料"_s, u"商品类型设置"_s, u"商品资料设置"_s,
          u"专业项目类型"_s, u"工资项目设置"_s}},
        {u'C',
         u"日常事务"_s,
         {u"公共课程资料"_s, u"小班课程资料"_s, u"教师上课时间表(小班)"_s, widened(u"前台收银"_s, 6),
          u"考勤登记"_s, u"咨询服务"_s, u"学员退课"_s, u"日常费用"_s}},
        {u'D',
         u"学员管理"_s,
         {widened(u"新增学生卡"_s, 6), u"学员卡充值"_s, u"学员卡取款"_s, u"i学员卡密码/挂矢/补卡"_s,
          u"学员信息查询"_s, u"学员信息修改"_s}},
        {u'E',
         u"库存管理"_s,
         {widened(u"产品进货入库"_s, 4), u"产品自耗登记"_s, u"库存盘点"_s, u"修改库存数"_s,
          u"产品入库\\出库记录"_s}},
        {u'F',
         u"员工管理"_s,
         {u"员工资料"_s, u"员工工资登记"_s, u"员工月工资生成"_s, u"员工提成记录"_s, u"员工月工资记录"_s,
          u"教师课程表查询"_s}},
        {u'G',
         u"统计分析"_s,
         {widened(u"营业额查询"_s, 5), u"营业销售排行统计"_s, u"学员消费排行统计"_s, u"员工考勤罚款统计"_s,
          u"利润分析"_s, u"学员上课考勤统计"_s, u"学员课节退费统计"_s, u"课节取消统计"_s,
          u"学员上课情况分析"_s}},
    }};
    return pages;
}

QList<bool> readRights(const QString &rights, int positions)
{
    QList<bool> ticks;
    ticks.reserve(positions);
    for (int i = 1; i <= positions; ++i)
        ticks.append(rightGranted(rights, i));
    return ticks;
}

QString buildRights(const QList<bool> &ticks, const QString &kept)
{
    QString rights;
    rights.reserve(std::max(ticks.size(), kept.size()));
    for (bool ticked : ticks)
        rights.append(ticked ? u'1' : u'0');
    if (kept.size() > ticks.size())
        rights.append(kept.mid(ticks.size()));
    return rights;
}

Outcome save(TformDbMain &db, const Operator &op)
{
    const QString name = op.name.trimmed();
    if (name.isEmpty())
        return Outcome::refused(NameMissing, u"提示"_s);
    if (const QString tooLong =
            TextLimit::refusal({{u"操作员"_s, name, TextLimit::Name}, {u"备注"_s, op.memo, TextLimit::Memo}});
        !tooLong.isEmpty())
        return Outcome::refused(tooLong);
    if (op.no == Reserved::AdminOperator && !op.used)
        return Outcome::refused(SuperUserMustBeEnabled, {}, Outcome::Icon::Information);

    Transaction tx(db);
    const qlonglong others =
        db.scalar(u"select count(*) as Ocount from BOperator where BOPName = ? and BOPNO <> ?"_s,
                  {name, op.no})
            .toLongLong();
    if (others > 0)
        return Outcome::refused(NameTaken, {}, Outcome::Icon::Information);

    std::array<QString, TOperator::RightGroups> stored;
    if (op.no != 0) {
        const QList<QSqlRecord> found =
            db.rows(u"select "_s + RightColumns + u" from BOperator where BOPNO = ?"_s, {op.no});
        if (found.isEmpty())
            return Outcome::refused(Deleted, {}, Outcome::Icon::Information);
        for (int i = 0; i < TOperator::RightGroups; ++i)
            stored[i] = found.first().value(i).toString();
    }
    QVariantList rights;
    for (int i = 0; i < TOperator::RightGroups; ++i) {
        QList<bool> ticks = pageTicks(op, i);
        // The super user always keeps the whole of system maintenance.
        if (i == 0 && op.no == Reserved::AdminOperator)
            ticks.fill(true);
        rights << buildRights(ticks, stored[i]);
    }

    int no = op.no;
    // Two workstations may pass the name check at the same moment; the unique index on the name then
    // makes the later one wait for the first and fail, and it is refused like any taken name.
    try {
        if (op.no == 0) {
            no = db.scalar(u"insert into BOperator (BOPName, BOPMemo, BOPUsed, BOPPass, "_s + RightColumns +
                               u") values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) returning BOPNO"_s,
                           QVariantList{name, op.memo, op.used ? 1 : 0, DefaultPassword} + rights)
                     .toInt();
        } else {
            db.exec(
                u"update BOperator set BOPName = ?, BOPMemo = ?, BOPUsed = ?, BOPRightA = ?, BOPRightB = ?, "
                u"BOPRightC = ?, BOPRightD = ?, BOPRightE = ?, BOPRightF = ?, BOPRightG = ? where BOPNO = ?"_s,
                QVariantList{name, op.memo, op.used ? 1 : 0} + rights + QVariantList{op.no});
        }
    } catch (const DbError &e) {
        if (e.isUniqueViolation())
            return Outcome::refused(NameTaken, {}, Outcome::Icon::Information);
        throw;
    }
    tx.commit();
    return Outcome::ok(no);
}

Outcome canRemove(TformDbMain &db, const QVariant &no)
{
    const auto refused = [](const QString &text) {
        return Outcome::refused(text, u"提示"_s, Outcome::Icon::Information);
    };
    if (no.toInt() == Reserved::AdminOperator)
        return refused(u"此用户为超级用户，不能删除。"_s);
    // The stored name counts: another workstation may have renamed the row since it was listed. A row
    // gone meanwhile has nothing left to delete.
    const QList<QSqlRecord> found = db.rows(u"select BOPName from BOperator where BOPNO = ?"_s, {no});
    if (!found.isEmpty() && found.first().value(0).toString().trimmed() == u"admin"_s)
        return refused(u"此为系统内置管理帐号,不能删除。"_s);
    return Outcome::ok();
}

Outcome remove(TformDbMain &db, const QVariant &no)
{
    return Catalogue::removeChecked(
        db, [&] { return canRemove(db, no); },
        [&] { Catalogue::removeRow(db, u"BOperator"_s, u"BOPNO"_s, no); });
}

Outcome changePassword(TformDbMain &db, int operatorNo, const QString &oldPassword,
                       const QString &newPassword, const QString &confirmation)
{
    Transaction tx(db);
    const QList<QSqlRecord> found =
        db.rows(u"select BOPNO, BOPPass from BOperator where BOPNO = ?"_s, {operatorNo});
    if (found.isEmpty() || found.first().value(1).toString() != oldPassword)
        return Outcome::refused(u"失败,原密码错误！  "_s, u"提示"_s);
    if (newPassword != confirmation)
        return Outcome::refused(u"失败,两次输入的密码不一致！  "_s, u"提示"_s);
    if (const QString tooLong = TextLimit::refusal({{u"新密码"_s, newPassword, TextLimit::Password}});
        !tooLong.isEmpty())
        return Outcome::refused(tooLong, u"提示"_s);
    const int no = found.first().value(0).toInt();
    db.exec(u"update BOperator set BOPPass = ? where BOPNO = ?"_s, {newPassword, no});
    tx.commit();
    return Outcome::ok(no);
}

} // namespace OperatorOps
