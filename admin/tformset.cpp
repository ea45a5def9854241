#include "tformset.h"

#include "admin/settingsops.h"
#include "admin/tformdir.h"
#include "data/textlimit.h"
#include "ui/decimalfilter.h"
#include "ui/named.h"
#include "ui/passwordbox.h"
#include "ui/prompt.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QRadioButton *makeRadio(const QString &name, const QString &caption)
{
    auto *rb = new QRadioButton(caption);
    rb->setObjectName(name);
    return rb;
}

// A yes/no pair in a row of its own; pairs share a group box, so each needs its own button group.
QWidget *pairOf(QRadioButton *first, QRadioButton *second)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addStretch(1);
    auto *group = new QButtonGroup(row);
    group->addButton(first);
    group->addButton(second);
    return row;
}

QWidget *withUnit(QWidget *box, const QString &unit)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    layout->addWidget(new QLabel(unit));
    layout->addStretch(1);
    return row;
}

QTimeEdit *makeTime(const QString &name)
{
    auto *t = new QTimeEdit;
    t->setObjectName(name);
    t->setDisplayFormat(u"H:mm:ss"_s);
    return t;
}

// A page of the settings holding group boxes one above the other.
QWidget *addPage(QTabWidget *tabs, const QString &name, const QString &title,
                 const QList<QGroupBox *> &groups)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    auto *layout = new QVBoxLayout(page);
    for (QGroupBox *g : groups)
        layout->addWidget(g);
    layout->addStretch(1);
    tabs->addTab(page, title);
    return page;
}

QGroupBox *group(const QString &title, QFormLayout *&form)
{
    auto *g = new QGroupBox(title);
    form = new QFormLayout(g);
    return g;
}

void choose(QRadioButton *first, QRadioButton *second, int value)
{
    (value != 0 ? first : second)->setChecked(true);
}

// The stored settings, not the ones this run loaded: a second save in the same run would otherwise
// write the loaded values back over the first save's. The loaded ones stand in when the row cannot
// be read (the save then reports why).
TIniRecord storedSettings(TformDbMain *db)
{
    if (db) {
        try {
            return db->readIniRecord();
        } catch (const DbError &) {
        }
    }
    return IniRecord;
}

} // namespace

TformSet::TformSet(QWidget *parent, TformDbMain *db)
    : QDialog(parent), m_db(db ? db : TformDbMain::instance()), m_loaded(storedSettings(m_db))
{
    setObjectName(u"formSet"_s);
    setWindowTitle(u"系统参数设置"_s);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    QFormLayout *form = nullptr;

    // 基本设置
    Edit1 = named<QLineEdit>(u"Edit1"_s);
    Edit2 = named<QLineEdit>(u"Edit2"_s);
    Edit3 = named<QLineEdit>(u"Edit3"_s);
    Edit4 = named<QLineEdit>(u"Edit4"_s);
    Edit5 = named<QLineEdit>(u"Edit5"_s);
    Edit6 = named<QLineEdit>(u"Edit6"_s);
    QGroupBox *unit = group(u"基本信息"_s, form);
    Edit1->setMaxLength(TextLimit::Name);
    Edit2->setMaxLength(TextLimit::Name);
    Edit3->setMaxLength(TextLimit::Phone);
    Edit4->setMaxLength(TextLimit::Phone);
    Edit5->setMaxLength(TextLimit::Address);
    Edit6->setMaxLength(TextLimit::Address);
    form->addRow(u"单位名称："_s, Edit1);
    form->addRow(u"联系人："_s, Edit2);
    form->addRow(u"联系电话："_s, Edit3);
    form->addRow(u"传真："_s, Edit4);
    form->addRow(u"单位地址："_s, Edit5);
    QGroupBox *other = group(u"其他信息"_s, form);
    form->addRow(u"打印广告："_s, Edit6);
    form->addRow(new QLabel(u"以上信息设置后在打印单底部显示，请仔细填写！"_s));
    addPage(PageControl1, u"TabSheet1"_s, u"基本设置"_s, {unit, other});

    // 数据维护设置
    Edit7 = named<QLineEdit>(u"Edit7"_s);
    Edit7->setMaxLength(TextLimit::Path);
    BitBtn3 = new QPushButton(u"浏览..."_s);
    BitBtn3->setObjectName(u"BitBtn3"_s);
    BitBtn3->setAutoDefault(false);
    auto *bakRow = new QWidget;
    auto *bakLayout = new QHBoxLayout(bakRow);
    bakLayout->setContentsMargins(0, 0, 0, 0);
    bakLayout->addWidget(Edit7, 1);
    bakLayout->addWidget(BitBtn3);
    QGroupBox *backup = group(u"数据库备份"_s, form);
    form->addRow(u"备份目录："_s, bakRow);
    addPage(PageControl1, u"TabSheet2"_s, u"数据维护设置"_s, {backup});

    // 收银设置
    rbCardPayPass = makeRadio(u"rbCardPayPass"_s, u"是"_s);
    rbCardPayPass2 = makeRadio(u"rbCardPayPass2"_s, u"否"_s);
    rbFreePayPass = makeRadio(u"rbFreePayPass"_s, u"是"_s);
    rbFreePayPass2 = makeRadio(u"rbFreePayPass2"_s, u"否"_s);
    rbArrearPayPass = makeRadio(u"rbArrearPayPass"_s, u"是"_s);
    rbArrearPayPass2 = makeRadio(u"rbArrearPayPass2"_s, u"否"_s);
    edtFreePayPassWord = named<QLineEdit>(u"edtFreePayPassWord"_s);
    edtArrearPayPassWord = named<QLineEdit>(u"edtArrearPayPassWord"_s);
    for (QLineEdit *pass : {edtFreePayPassWord, edtArrearPayPassWord})
        maskPassword(pass);
    edtDibsMax = named<QLineEdit>(u"edtDibsMax"_s);
    DecimalFilter::attach(edtDibsMax);
    QGroupBox *cash = group(u"收银参数"_s, form);
    form->addRow(u"会员卡支付是否需要输入密码："_s, pairOf(rbCardPayPass, rbCardPayPass2));
    form->addRow(u"签单支付是否需要输入密码："_s, pairOf(rbFreePayPass, rbFreePayPass2));
    form->addRow(u"记帐支付是否需要输入密码："_s, pairOf(rbArrearPayPass, rbArrearPayPass2));
    form->addRow(u"修改签单密码(不修改请留空)："_s, edtFreePayPassWord);
    form->addRow(u"修改记帐密码(不修改请留空)："_s, edtArrearPayPassWord);
    form->addRow(u"允许收银员抹零的最大金额是："_s, withUnit(edtDibsMax, u"元"_s));
    addPage(PageControl1, u"TabSheet3"_s, u"收银设置"_s, {cash});

    // 考勤设置
    dtpOnDutyTime = makeTime(u"dtpOnDutyTime"_s);
    dtpOffDutyTime = makeTime(u"dtpOffDutyTime"_s);
    QGroupBox *duty = group(u"积分消费参数"_s, form);
    form->addRow(u"行政员工上班时间："_s, dtpOnDutyTime);
    form->addRow(u"下班时间："_s, dtpOffDutyTime);
    addPage(PageControl1, u"TabSheet4"_s, u"考勤设置"_s, {duty});

    // 提成设置 and the first 其它设置 are kept out of sight; their values go back unchanged.
    rbServiceTC = makeRadio(u"rbServiceTC"_s, u"按原价"_s);
    rbServiceTC2 = makeRadio(u"rbServiceTC2"_s, u"按折后价"_s);
    rbServicePresentTC = makeRadio(u"rbServicePresentTC"_s, u"是"_s);
    rbServicePresentTC2 = makeRadio(u"rbServicePresentTC2"_s, u"否"_s);
    QGroupBox *commission = group(u"员工提成参数"_s, form);
    form->addRow(u"员工的提成计算方式(按比例)："_s, pairOf(rbServiceTC, rbServiceTC2));
    form->addRow(u"员工销售赠品时是否需要提成："_s, pairOf(rbServicePresentTC, rbServicePresentTC2));
    addPage(PageControl1, u"TabSheet5"_s, u"提成设置"_s, {commission});

    rbRemind = makeRadio(u"rbRemind"_s, u"是"_s);
    rbRemind2 = makeRadio(u"rbRemind2"_s, u"否"_s);
    spnRemindTimes = named<QSpinBox>(u"spnRemindTimes"_s);
    spnRemindTimes->setRange(0, SettingsOps::MaxRemindTimes);
    edtRemindCash = named<QLineEdit>(u"edtRemindCash"_s);
    DecimalFilter::attach(edtRemindCash);
    QGroupBox *remind = group(u"员工提成参数"_s, form);
    form->addRow(u"启动时是否弹出当天的提醒："_s, pairOf(rbRemind, rbRemind2));
    form->addRow(u"提醒剩余课时不超过："_s, withUnit(spnRemindTimes, u"节"_s));
    form->addRow(u"提醒卡内余额低于："_s, withUnit(edtRemindCash, u"元"_s));
    addPage(PageControl1, u"TabSheet6"_s, u"其它设置"_s, {remind});

    cbbPrintPage = new QComboBox;
    cbbPrintPage->setObjectName(u"cbbPrintPage"_s);
    cbbPrintPage->addItems({u"58"_s, u"76"_s});
    QGroupBox *print = group(u"打印参数"_s, form);
    form->addRow(u"小票纸类型："_s, withUnit(cbbPrintPage, u"mm"_s));
    addPage(PageControl1, u"TabSheet7"_s, u"其它设置"_s, {print});

    PageControl1->setTabVisible(4, false);
    PageControl1->setTabVisible(5, false);

    BitBtn1 = new QPushButton(u"确定"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(u"返回"_s, this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    BitBtn2->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    resize(520, 420);

    connect(BitBtn1, &QPushButton::clicked, this, &TformSet::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, &TformSet::BitBtn3Click);

    showSettings();
}

void TformSet::showSettings()
{
    const TIniRecord &ini = m_loaded;
    Edit1->setText(ini.UnitName);
    Edit2->setText(ini.UnitMan);
    Edit3->setText(ini.UnitTel);
    Edit4->setText(ini.UnitFax);
    Edit5->setText(ini.UnitAddr);
    Edit6->setText(ini.BillString);
    Edit7->setText(ini.BakDir);
    choose(rbCardPayPass, rbCardPayPass2, ini.CardPayPass);
    choose(rbFreePayPass, rbFreePayPass2, ini.FreePayPass);
    choose(rbArrearPayPass, rbArrearPayPass2, ini.ArrearPayPass);
    choose(rbServiceTC, rbServiceTC2, ini.ServiceTC);
    choose(rbServicePresentTC, rbServicePresentTC2, ini.ServicePresentTC);
    choose(rbRemind, rbRemind2, ini.Remind);
    spnRemindTimes->setValue(ini.RemindTimes);
    edtRemindCash->setText(ini.RemindCash.toString());
    edtFreePayPassWord->clear();
    edtArrearPayPassWord->clear();
    edtDibsMax->setText(ini.DibsMax.toString());
    cbbPrintPage->setCurrentIndex(ini.PrintPage == 1 ? 1 : 0);

    // A damaged office-hours text must not keep the settings from opening: the default stands in and is
    // stored with the next save.
    struct Hours
    {
        QTimeEdit *picker;
        const QString &stored;
        QTime fallback;
        QString what;
    };
    for (const Hours &h :
         {Hours{dtpOnDutyTime, ini.OnDutyTime, SettingsOps::DefaultOnDuty, u"上班时间"_s},
          Hours{dtpOffDutyTime, ini.OffDutyTime, SettingsOps::DefaultOffDuty, u"下班时间"_s}}) {
        const std::optional<QTime> time = readTimeOfDay(h.stored);
        h.picker->setTime(time.value_or(h.fallback));
        if (!time)
            m_notices << u"保存的行政员工%1“%2”不是有效的时间，已改为 %3，请核对后保存。"_s.arg(
                h.what, h.stored, SettingsOps::timeOfDayText(h.fallback));
    }
}

void TformSet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const QStringList notices = std::exchange(m_notices, {});
    for (const QString &notice : notices)
        Prompt::warning(this, SystemCaption, notice);
}

void TformSet::BitBtn1Click()
{
    const std::optional<Money> waiver = SettingsOps::readAmount(edtDibsMax->text());
    if (!waiver) {
        Prompt::warning(this, SystemCaption, u"抹零金额不正确，请重新输入！"_s);
        PageControl1->setCurrentIndex(2);
        edtDibsMax->setFocus();
        return;
    }
    const std::optional<Money> remindCash = SettingsOps::readAmount(edtRemindCash->text());
    if (!remindCash) {
        Prompt::warning(this, SystemCaption, u"提醒的卡内余额不正确，请重新输入！"_s);
        edtRemindCash->setFocus();
        return;
    }
    TIniRecord v = m_loaded;
    v.UnitName = Edit1->text();
    v.UnitMan = Edit2->text();
    v.UnitTel = Edit3->text();
    v.UnitFax = Edit4->text();
    v.UnitAddr = Edit5->text();
    v.BillString = Edit6->text();
    v.CardPayPass = rbCardPayPass->isChecked() ? 1 : 0;
    v.FreePayPass = rbFreePayPass->isChecked() ? 1 : 0;
    v.ArrearPayPass = rbArrearPayPass->isChecked() ? 1 : 0;
    v.ServiceTC = rbServiceTC->isChecked() ? 1 : 0;
    v.ServicePresentTC = rbServicePresentTC->isChecked() ? 1 : 0;
    v.Remind = rbRemind->isChecked() ? 1 : 0;
    v.RemindTimes = spnRemindTimes->value();
    v.RemindCash = *remindCash;
    // Empty boxes keep the stored passwords.
    v.FreePayPassWord = edtFreePayPassWord->text();
    v.ArrearPayPassWord = edtArrearPayPassWord->text();
    v.DibsMax = *waiver;
    v.OnDutyTime = SettingsOps::timeOfDayText(dtpOnDutyTime->time());
    v.OffDutyTime = SettingsOps::timeOfDayText(dtpOffDutyTime->time());
    v.PrintPage = cbbPrintPage->currentIndex();
    v.BakDir = Edit7->text();
    if (!Prompt::connected(this, m_db))
        return;
    const std::optional<Outcome> saved = Prompt::run(this, [&] { return SettingsOps::save(*m_db, v); });
    if (!saved || !saved->done)
        return;
    Prompt::information(this, SystemCaption, u"保存成功,重启本软件后设置生效"_s);
}

void TformSet::BitBtn3Click()
{
    TformDir chooser(this);
    chooser.setFolder(Edit7->text());
    if (chooser.exec() != QDialog::Accepted)
        return;
    const QString chosen = chooser.folder();
    // The box would cut a longer folder short.
    if (const QString tooLong = TextLimit::refusal({{u"备份目录"_s, chosen, TextLimit::Path}});
        !tooLong.isEmpty()) {
        Prompt::warning(this, SystemCaption, tooLong);
        return;
    }
    if (!chosen.isEmpty())
        Edit7->setText(chosen);
}
