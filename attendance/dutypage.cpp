#include "dutypage.h"

#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "ui/decimalfilter.h"
#include "ui/gridfilter.h"
#include "ui/maxlength.h"
#include "ui/named.h"
#include "ui/prompt.h"
#include "ui/tformcommlist.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString Nothing = u"无"_s;

} // namespace

DutyPage::DutyPage(TformDbMain &db, const Setup &setup, QWidget *parent)
    : QWidget(parent), m_db(db), m_setup(setup)
{
    const Names &n = setup.names;
    auto *list = new QGroupBox(setup.listGroup, this);
    m_day = namedDate(n.day, list);
    m_day->setDate(db.today());
    m_filter = named<QLineEdit>(n.filter, list);
    m_state = named<QComboBox>(n.state, list);
    m_state->addItems({u"所有"_s, u"未签"_s, u"已签"_s});
    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(u"上课时间:"_s, list));
    filters->addWidget(m_day);
    filters->addWidget(new QLabel(setup.cardLabel, list));
    filters->addWidget(m_filter);
    filters->addWidget(new QLabel(u"状态:"_s, list));
    filters->addWidget(m_state);
    filters->addStretch();
    m_grid = named<QTableView>(setup.gridName, list);
    m_model = new GridModel(this);
    m_model->setColumns(setup.columns);
    m_proxy = new GridFilter(m_model, {setup.cardField}, this);
    m_grid->setModel(m_proxy);
    GridLook::apply(m_grid);
    auto *listLayout = new QVBoxLayout(list);
    listLayout->addLayout(filters);
    listLayout->addWidget(m_grid);

    auto *sign = new QGroupBox(setup.signGroup, this);
    m_card = named<QLineEdit>(n.card, sign);
    m_swipe = button(setup.swipe, n.swipe);
    m_search = button(setup.search, n.search);
    m_cancel = button(u"撤消签到"_s, n.cancel);
    m_cancel->setFocusPolicy(Qt::ClickFocus); // Enter after a swipe lands on "签 到"
    m_sign = button(u"签 到"_s, n.sign);
    m_time = named<QLabel>(n.time, sign);
    m_time->setStyleSheet(u"color: red"_s);
    m_assess = named<QLabel>(n.assess, sign);
    m_signLayout = new QGridLayout(sign);
    m_signLayout->addWidget(new QLabel(setup.cardLabel, sign), 0, 0);
    m_signLayout->addWidget(m_card, 0, 1);
    auto *buttons = new QGridLayout;
    buttons->addWidget(m_swipe, 0, 0);
    buttons->addWidget(m_search, 0, 1);
    buttons->addWidget(m_cancel, 1, 0);
    buttons->addWidget(m_sign, 1, 1);
    m_signLayout->addLayout(buttons, 1, 0, 1, 2);
    m_signLayout->addWidget(new QLabel(u"时间:"_s, sign), 2, 0);
    m_signLayout->addWidget(m_time, 2, 1);
    m_signLayout->addWidget(new QLabel(u"考评:"_s, sign), 3, 0);
    m_signLayout->addWidget(m_assess, 3, 1);
    for (QPushButton *b : {m_swipe, m_search, m_cancel, m_sign})
        b->setParent(sign);
    setTabOrder(m_card, m_swipe);
    setTabOrder(m_swipe, m_search);
    setTabOrder(m_search, m_cancel);
    setTabOrder(m_cancel, m_sign);

    m_side = new QVBoxLayout;
    m_side->addWidget(sign);
    m_columns = new QHBoxLayout;
    m_columns->addLayout(m_side);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(list, 1);
    layout->addLayout(m_columns);

    m_filter->setValidator(nullptr);
    connect(m_filter, &QLineEdit::textChanged, this, &DutyPage::filterTextChanged);
    connect(m_day, &QDateEdit::dateChanged, this, &DutyPage::reload);
    connect(m_state, &QComboBox::currentIndexChanged, this, &DutyPage::reload);
    connect(m_swipe, &QPushButton::clicked, this, &DutyPage::swipe);
    connect(m_search, &QPushButton::clicked, this, &DutyPage::search);
    connect(m_cancel, &QPushButton::clicked, this, &DutyPage::endPending);
    connect(m_sign, &QPushButton::clicked, this, [this] {
        if (selected())
            signIn();
    });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &DutyPage::showAssessment);
    m_card->installEventFilter(this);
    m_sign->installEventFilter(this);
    setPendingControls(false);
}

QPushButton *DutyPage::button(const QString &caption, const QString &name)
{
    auto *b = named<QPushButton>(name, this);
    b->setText(caption);
    // The screen is a dialog: Enter must not press whichever button it takes for the default.
    b->setAutoDefault(false);
    return b;
}

QVBoxLayout *DutyPage::secondColumn()
{
    if (!m_second) {
        m_second = new QVBoxLayout;
        m_columns->addLayout(m_second);
    }
    return m_second;
}

QLineEdit *DutyPage::amountBox(const QString &name, QWidget *parent)
{
    auto *box = named<QLineEdit>(name, parent);
    box->setText(u"0"_s);
    DecimalFilter::attach(box);
    return box;
}

QPlainTextEdit *DutyPage::memoBox(const QString &name, QWidget *parent)
{
    auto *box = named<QPlainTextEdit>(name, parent);
    setMaxLength(box, TextLimit::Memo);
    box->setMaximumHeight(box->fontMetrics().height() * 4);
    return box;
}

void DutyPage::addAmountAndMemo(QGridLayout *layout, QWidget *parent, QLineEdit *amount, QPlainTextEdit *memo)
{
    const int row = layout->rowCount();
    auto *withUnit = new QHBoxLayout;
    withUnit->addWidget(amount);
    withUnit->addWidget(new QLabel(u"元"_s, parent));
    layout->addWidget(new QLabel(u"罚款:"_s, parent), row, 0);
    layout->addLayout(withUnit, row, 1);
    layout->addWidget(new QLabel(u"备注:"_s, parent), row + 1, 0);
    layout->addWidget(memo, row + 1, 1);
}

QString DutyPage::amountText(QLineEdit *box)
{
    if (box->text().trimmed().isEmpty())
        box->setText(u"0"_s);
    return box->text();
}

bool DutyPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The card reader ends with Enter; a second Enter, now on "签 到", signs in.
            if (watched == m_card && !m_card->isReadOnly())
                swipe();
            else if (watched == m_sign && m_sign->isEnabled())
                m_sign->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DutyPage::reload()
{
    const std::optional<QSqlRecord> current = selected();
    const QVariant key = current ? current->value(m_setup.keyField) : QVariant();
    reloadAndSelect(key);
}

void DutyPage::reloadAndSelect(const QVariant &key)
{
    QList<QSqlRecord> rows;
    const auto state = static_cast<DutyOps::DayState>(m_state->currentIndex());
    if (!Prompt::run(this, [&] { rows = m_setup.readDay(m_db, m_day->date(), state, m_person); }))
        return;
    m_model->setRecords(rows);
    int row = key.isValid() ? m_model->findRow(m_setup.keyField, key) : -1;
    QModelIndex index = row >= 0 ? m_proxy->mapFromSource(m_model->index(row, 0)) : QModelIndex();
    if (!index.isValid())
        index = m_proxy->index(0, 0);
    if (index.isValid())
        m_grid->setCurrentIndex(index);
    showAssessment();
}

void DutyPage::activate()
{
    reload();
    m_card->setFocus();
}

std::optional<QSqlRecord> DutyPage::selected() const
{
    QModelIndex index = m_grid->currentIndex();
    if (!index.isValid())
        index = m_proxy->index(0, 0);
    if (!index.isValid())
        return std::nullopt;
    return m_model->record(m_proxy->mapToSource(index).row());
}

void DutyPage::filterTextChanged(const QString &text)
{
    m_proxy->setText(text);
}

void DutyPage::setOwnBoxes(QPushButton *special, QLineEdit *fine, QPlainTextEdit *memo)
{
    m_special = special;
    m_signFine = fine;
    m_signMemo = memo;
    setPendingControls(isPending());
}

QDate DutyPage::day() const
{
    return m_day->date();
}

void DutyPage::swipe()
{
    if (!canStart())
        return;
    const QString card = m_card->text().trimmed();
    if (card.isEmpty()) {
        Prompt::warning(this, SystemCaption, DutyOps::SwipeFirst);
        m_card->setFocus();
        return;
    }
    m_card->clear();
    std::optional<DutyOps::Person> found;
    if (!Prompt::run(this, [&] { found = m_setup.byCard(m_db, card); }))
        return;
    if (!found) {
        Prompt::warning(this, SystemCaption, m_setup.notFoundByCard);
        return;
    }
    startPending(*found);
}

qint64 DutyPage::pickPerson()
{
    const std::optional<QSqlRecord> picked = TformCommList::pick(this, m_setup.picker);
    return picked ? picked->value(m_setup.pickedField).toLongLong() : 0;
}

void DutyPage::search()
{
    if (!canStart())
        return;
    const qint64 no = pickPerson();
    if (no == 0)
        return;
    std::optional<DutyOps::Person> found;
    if (!Prompt::run(this, [&] { found = m_setup.byNo(m_db, no); }))
        return;
    if (!found) {
        Prompt::warning(this, SystemCaption, m_setup.notFoundByNo);
        return;
    }
    startPending(*found);
}

void DutyPage::startPending(const DutyOps::Person &person)
{
    {
        const QSignalBlocker dayBlock(m_day);
        const QSignalBlocker stateBlock(m_state);
        m_day->setDate(m_db.today());
        m_state->setCurrentIndex(int(DutyOps::DayState::Open));
    }
    m_filter->setText(person.card);
    m_person = person.no;
    m_proxy->setOnly(m_setup.personField, person.no);
    reloadAndSelect({});
    if (m_proxy->rowCount() == 0) {
        m_person = 0;
        m_proxy->setOnly({}, {});
        // Back to the day's list under the card typed, as the tab shows it without a sign-in.
        reloadAndSelect({});
        Prompt::warning(this, SystemCaption, m_setup.noneLeft);
        return;
    }
    m_moment = DutyOps::registrationMoment(m_db);
    m_time->setText(m_moment.toString(u"yyyy-MM-dd HH:mm:ss"_s));
    setPendingControls(true);
    showAssessment();
    m_sign->setFocus();
}

void DutyPage::endPending()
{
    m_person = 0;
    m_proxy->setOnly({}, {});
    m_moment = {};
    setPendingControls(false);
    m_card->setFocus();
}

void DutyPage::showRegistered(const QVariant &key, bool allStates)
{
    endPending();
    if (allStates) {
        const QSignalBlocker stateBlock(m_state);
        m_state->setCurrentIndex(int(DutyOps::DayState::All));
    }
    reloadAndSelect(key);
}

void DutyPage::setPendingControls(bool pending)
{
    m_swipe->setEnabled(!pending);
    m_search->setEnabled(!pending);
    m_cancel->setEnabled(pending);
    m_sign->setEnabled(pending);
    m_day->setEnabled(!pending);
    m_filter->setEnabled(!pending);
    m_state->setEnabled(!pending);
    m_card->setReadOnly(pending);
    if (!pending) {
        m_time->setText(Nothing);
        m_assess->setText(Nothing);
    }
    if (m_special)
        m_special->setEnabled(!pending);
    if (!pending && m_signFine)
        m_signFine->setText(u"0"_s);
    if (!pending && m_signMemo)
        m_signMemo->clear();
}

void DutyPage::showAssessment()
{
    if (!isPending())
        return;
    const std::optional<QSqlRecord> row = selected();
    if (!row)
        m_assess->setText(Nothing);
    else if (m_setup.assess)
        m_assess->setText(m_setup.assess(*row, m_moment));
    else
        m_assess->setText(DutyOps::assessment(m_moment, readDateTime(row->value(u"BSCTime"_s))));
}
