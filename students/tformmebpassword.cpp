#include "tformmebpassword.h"

#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "students/cardserviceops.h"
#include "ui/elidedlabel.h"
#include "ui/passwordbox.h"
#include "ui/prompt.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;
using namespace CardServiceOps;

namespace {

const QString CardNote = u"说明:卡号和证件号至少要输入一种"_s;

QLineEdit *makeEdit(QWidget *page, const QString &name, int limit, bool masked = false)
{
    auto *e = new QLineEdit(page);
    e->setObjectName(name);
    e->setMaxLength(limit);
    if (masked)
        maskPassword(e);
    return e;
}

QLabel *makeName(QWidget *page, const QString &name)
{
    auto *l = new ElidedLabel({}, page);
    l->setObjectName(name);
    return l;
}

QPushButton *makeButton(QWidget *page, const QString &name, const QString &caption, bool enabled = true)
{
    auto *b = new QPushButton(caption, page);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setEnabled(enabled);
    return b;
}

// One page: its boxes with their labels, an optional note and its buttons.
void layOut(QWidget *page, const QList<std::pair<QString, QWidget *>> &rows, const QString &note,
            const QList<QPushButton *> &buttons)
{
    auto *g = new QGridLayout;
    for (int i = 0; i < rows.size(); ++i) {
        g->addWidget(new QLabel(rows.at(i).first, page), i, 0);
        g->addWidget(rows.at(i).second, i, 1);
    }
    g->setColumnStretch(1, 1);
    auto *b = new QHBoxLayout;
    b->addStretch(1);
    for (QPushButton *button : buttons)
        b->addWidget(button);
    auto *v = new QVBoxLayout(page);
    v->addLayout(g);
    if (!note.isEmpty())
        v->addWidget(new QLabel(note, page));
    v->addStretch(1);
    v->addLayout(b);
}

// Enter in `from` moves on to `to`.
void enterMoves(QLineEdit *from, QLineEdit *to)
{
    QObject::connect(from, &QLineEdit::returnPressed, to, [to] { to->setFocus(); });
}

void clearAll(std::initializer_list<QLineEdit *> boxes)
{
    for (QLineEdit *e : boxes)
        e->clear();
}

} // namespace

TformMebPassWord::TformMebPassWord(QWidget *parent, TformDbMain *db)
    : TformInheritAdd(parent), m_db(db ? db : TformDbMain::instance())
{
    setObjectName(u"formMebPassWord"_s);
    setWindowTitle(u"学员卡操作"_s);
    hideTab(TabSheet1);
    hideTab(TabSheet2);
    btnSave->hide();

    QWidget *p = buildPage(u"TabSheetA"_s, u"密码获得"_s);
    m_pages[Retrieval] = p;
    edtAKH = makeEdit(p, u"edtAKH"_s, TextLimit::Code);
    edtAZJH = makeEdit(p, u"edtAZJH"_s, TextLimit::Code);
    lblACKR = makeName(p, u"lblACKR"_s);
    edtAMM = makeEdit(p, u"edtAMM"_s, TextLimit::Password);
    edtAMM->setReadOnly(true);
    btnAYZ = makeButton(p, u"btnAYZ"_s, u"验 证"_s);
    btnAHQ = makeButton(p, u"btnAHQ"_s, u"获 取"_s, false);
    layOut(p,
           {{u"刷卡得号:"_s, edtAKH},
            {u"证 件 号:"_s, edtAZJH},
            {u"会员姓名:"_s, lblACKR},
            {u"密    码:"_s, edtAMM}},
           {}, {btnAYZ, btnAHQ});

    p = buildPage(u"TabSheetB"_s, u"密码修改"_s);
    m_pages[Change] = p;
    edtBKH = makeEdit(p, u"edtBKH"_s, TextLimit::Code);
    edtBJMM = makeEdit(p, u"edtBJMM"_s, TextLimit::Password, true);
    labBCKR = makeName(p, u"labBCKR"_s);
    edtBXMM = makeEdit(p, u"edtBXMM"_s, TextLimit::Password, true);
    edtBQRMM = makeEdit(p, u"edtBQRMM"_s, TextLimit::Password, true);
    btnBYZ = makeButton(p, u"btnBYZ"_s, u"验 证"_s);
    btnBXG = makeButton(p, u"btnBXG"_s, u"修 改"_s, false);
    layOut(p,
           {{u"刷卡得号:"_s, edtBKH},
            {u"旧 密 码:"_s, edtBJMM},
            {u"会员姓名:"_s, labBCKR},
            {u"新 密 码:"_s, edtBXMM},
            {u"校验密码:"_s, edtBQRMM}},
           {}, {btnBYZ, btnBXG});

    p = buildPage(u"TabSheetC"_s, u" 挂 矢"_s);
    m_pages[Loss] = p;
    edtCKH = makeEdit(p, u"edtCKH"_s, TextLimit::Code);
    edtCZJH = makeEdit(p, u"edtCZJH"_s, TextLimit::Code);
    edtCMM = makeEdit(p, u"edtCMM"_s, TextLimit::Password, true);
    labCCKR = makeName(p, u"labCCKR"_s);
    btnCYZ = makeButton(p, u"btnCYZ"_s, u"验 证"_s);
    btnCGS = makeButton(p, u"btnCGS"_s, u"挂 矢"_s, false);
    btnCJCGS = makeButton(p, u"btnCJCGS"_s, u"解除挂矢"_s, false);
    layOut(p,
           {{u"卡    号:"_s, edtCKH},
            {u"证 件 号:"_s, edtCZJH},
            {u"密    码:"_s, edtCMM},
            {u"会员姓名:"_s, labCCKR}},
           CardNote, {btnCYZ, btnCGS, btnCJCGS});

    p = buildPage(u"TabSheetD"_s, u"换\\补卡"_s);
    m_pages[Replacement] = p;
    edtDKH = makeEdit(p, u"edtDKH"_s, TextLimit::Code);
    edtDZJH = makeEdit(p, u"edtDZJH"_s, TextLimit::Code);
    edtDMM = makeEdit(p, u"edtDMM"_s, TextLimit::Password, true);
    labDCKR = makeName(p, u"labDCKR"_s);
    edtDXKH = makeEdit(p, u"edtDXKH"_s, TextLimit::Code);
    btnDYZ = makeButton(p, u"btnDYZ"_s, u"验 证"_s);
    btnDBC = makeButton(p, u"btnDBC"_s, u"保 存"_s, false);
    layOut(p,
           {{u"卡    号:"_s, edtDKH},
            {u"证 件 号:"_s, edtDZJH},
            {u"密    码:"_s, edtDMM},
            {u"会员姓名:"_s, labDCKR},
            {u"新 卡 号:"_s, edtDXKH}},
           CardNote, {btnDYZ, btnDBC});

    // Card readers and the keyboard: Enter walks through the identification and then acts.
    enterMoves(edtAKH, edtAZJH);
    connect(edtAZJH, &QLineEdit::returnPressed, this, &TformMebPassWord::btnAYZClick);
    enterMoves(edtBKH, edtBJMM);
    connect(edtBJMM, &QLineEdit::returnPressed, this, &TformMebPassWord::btnBYZClick);
    enterMoves(edtBXMM, edtBQRMM);
    connect(edtBQRMM, &QLineEdit::returnPressed, this, [this] {
        if (btnBXG->isEnabled())
            btnBXGClick();
    });
    enterMoves(edtCKH, edtCZJH);
    enterMoves(edtCZJH, edtCMM);
    connect(edtCMM, &QLineEdit::returnPressed, this, &TformMebPassWord::btnCYZClick);
    enterMoves(edtDKH, edtDZJH);
    enterMoves(edtDZJH, edtDMM);
    connect(edtDMM, &QLineEdit::returnPressed, this, &TformMebPassWord::btnDYZClick);
    connect(edtDXKH, &QLineEdit::returnPressed, this, [this] {
        if (btnDBC->isEnabled())
            btnDBCClick();
    });

    connect(btnAYZ, &QPushButton::clicked, this, &TformMebPassWord::btnAYZClick);
    connect(btnAHQ, &QPushButton::clicked, this, &TformMebPassWord::btnAHQClick);
    connect(btnBYZ, &QPushButton::clicked, this, &TformMebPassWord::btnBYZClick);
    connect(btnBXG, &QPushButton::clicked, this, &TformMebPassWord::btnBXGClick);
    connect(btnCYZ, &QPushButton::clicked, this, &TformMebPassWord::btnCYZClick);
    connect(btnCGS, &QPushButton::clicked, this, [this] { setLost(true); });
    connect(btnCJCGS, &QPushButton::clicked, this, [this] { setLost(false); });
    connect(btnDYZ, &QPushButton::clicked, this, &TformMebPassWord::btnDYZClick);
    connect(btnDBC, &QPushButton::clicked, this, &TformMebPassWord::btnDBCClick);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TformMebPassWord::focusFirstBox);

    setPage(1);
    resize(420, 330);
}

QWidget *TformMebPassWord::buildPage(const QString &name, const QString &caption)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    PageControl1->addTab(page, caption);
    return page;
}

void TformMebPassWord::setPage(int page)
{
    const int index = page >= 1 && page <= 4 ? page - 1 : 0;
    PageControl1->setCurrentWidget(m_pages[index]);
    focusFirstBox();
}

int TformMebPassWord::page() const
{
    const int i = static_cast<int>(std::find(m_pages.begin(), m_pages.end(), PageControl1->currentWidget()) -
                                   m_pages.begin());
    return i < 4 ? i + 1 : 0;
}

void TformMebPassWord::showEvent(QShowEvent *event)
{
    TformInheritAdd::showEvent(event);
    focusFirstBox();
}

void TformMebPassWord::focusFirstBox()
{
    static const std::array<const char *, 4> first{"edtAKH", "edtBKH", "edtCKH", "edtDKH"};
    const int p = page();
    if (p >= 1)
        if (auto *box = findChild<QLineEdit *>(QLatin1StringView(first[p - 1])))
            box->setFocus();
}

void TformMebPassWord::btnAYZClick()
{
    QList<Member> found;
    if (!Prompt::run(this, [&] { found = lookup(*m_db, forRetrieval(edtAKH->text(), edtAZJH->text())); }))
        return;
    m_held[Retrieval] = 0;
    m_heldPassword.clear();
    btnAHQ->setEnabled(false);
    if (found.isEmpty()) {
        Prompt::information(this, SystemCaption, TextWrong);
        lblACKR->setText(u"无"_s);
        edtAMM->clear();
        return;
    }
    m_held[Retrieval] = found.first().no;
    m_heldPassword = found.first().password;
    lblACKR->setText(found.first().name);
    btnAHQ->setEnabled(true);
    btnAHQ->setFocus();
}

void TformMebPassWord::btnAHQClick()
{
    if (m_held[Retrieval] == 0)
        return;
    edtAMM->setText(m_heldPassword);
    btnAHQ->setEnabled(false);
    m_held[Retrieval] = 0;
    m_heldPassword.clear();
    clearAll({edtAKH, edtAZJH});
}

void TformMebPassWord::btnBYZClick()
{
    QList<Member> found;
    if (!Prompt::run(this, [&] { found = lookup(*m_db, forChange(edtBKH->text(), edtBJMM->text())); }))
        return;
    m_held[Change] = 0;
    btnBXG->setEnabled(false);
    if (found.isEmpty()) {
        Prompt::information(this, SystemCaption, TextWrong);
        labBCKR->clear();
        return;
    }
    m_held[Change] = found.first().no;
    labBCKR->setText(found.first().name);
    btnBXG->setEnabled(true);
    edtBXMM->setFocus();
}

void TformMebPassWord::btnBXGClick()
{
    if (m_held[Change] == 0)
        return;
    const std::optional<Outcome> done = Prompt::run(
        this, [&] { return changePassword(*m_db, m_held[Change], edtBXMM->text(), edtBQRMM->text()); });
    if (!done || !done->done)
        return;
    Prompt::information(this, CaptionHint, TextPasswordChanged);
    clearAll({edtBKH, edtBJMM, edtBXMM, edtBQRMM});
    labBCKR->clear();
    btnBXG->setEnabled(false);
    m_held[Change] = 0;
}

qint64 TformMebPassWord::verifyOneCard(QLineEdit *card, QLineEdit *id, QLineEdit *password, QLabel *name,
                                       bool *enabled)
{
    const std::optional<Criteria> criteria = forCard(card->text(), id->text(), password->text());
    if (!criteria)
        return 0;
    QList<Member> found;
    if (!Prompt::run(this, [&] { found = lookup(*m_db, *criteria); }))
        return 0;
    if (found.size() != 1) {
        Prompt::information(this, CaptionHint, found.isEmpty() ? TextWrong : TextSeveral);
        name->clear();
        return 0;
    }
    name->setText(found.first().name);
    if (enabled)
        *enabled = found.first().enabled;
    return found.first().no;
}

void TformMebPassWord::btnCYZClick()
{
    if (!forCard(edtCKH->text(), edtCZJH->text(), edtCMM->text()))
        return;
    bool enabled = true;
    m_held[Loss] = verifyOneCard(edtCKH, edtCZJH, edtCMM, labCCKR, &enabled);
    const bool found = m_held[Loss] != 0;
    btnCGS->setEnabled(found && enabled);
    btnCJCGS->setEnabled(found && !enabled);
    if (btnCGS->isEnabled())
        btnCGS->setFocus();
    else if (btnCJCGS->isEnabled())
        btnCJCGS->setFocus();
}

void TformMebPassWord::setLost(bool lost)
{
    if (m_held[Loss] == 0)
        return;
    const std::optional<Outcome> done =
        Prompt::run(this, [&] { return CardServiceOps::setLost(*m_db, m_held[Loss], lost); });
    if (!done)
        return;
    // A refusal was shown already; the page is emptied either way.
    if (done->done)
        Prompt::information(this, lost ? SystemCaption : CaptionHint, TextDone);
    btnCGS->setEnabled(false);
    btnCJCGS->setEnabled(false);
    clearAll({edtCKH, edtCZJH, edtCMM});
    labCCKR->clear();
    m_held[Loss] = 0;
    edtCKH->setFocus();
}

void TformMebPassWord::btnDYZClick()
{
    if (!forCard(edtDKH->text(), edtDZJH->text(), edtDMM->text()))
        return;
    m_held[Replacement] = verifyOneCard(edtDKH, edtDZJH, edtDMM, labDCKR, nullptr);
    btnDBC->setEnabled(m_held[Replacement] != 0);
    if (btnDBC->isEnabled())
        edtDXKH->setFocus();
}

void TformMebPassWord::btnDBCClick()
{
    if (m_held[Replacement] == 0)
        return;
    const std::optional<Outcome> done =
        Prompt::run(this, [&] { return replaceCard(*m_db, m_held[Replacement], edtDXKH->text()); });
    if (!done)
        return;
    if (!done->done) {
        if (done->refusal == TextCardUsed) {
            edtDXKH->clear();
            edtDXKH->setFocus();
        }
        return;
    }
    Prompt::information(this, SystemCaption, TextReplaced);
    clearAll({edtDKH, edtDZJH, edtDMM, edtDXKH});
    labDCKR->clear();
    btnDBC->setEnabled(false);
    m_held[Replacement] = 0;
    edtDKH->setFocus();
}
