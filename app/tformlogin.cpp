#include "tformlogin.h"

#include "app/artwork.h"
#include "app/login.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "ui/passwordbox.h"
#include "ui/prompt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TformLogin::TformLogin(TformDbMain *db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setObjectName(u"formLogin"_s);
    setWindowTitle(u"用户登录"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);

    Image1 = new QLabel(this);
    Image1->setObjectName(u"Image1"_s);
    Image1->setPixmap(Artwork::loginBanner());
    lblUserName = new QLabel(u"用户名："_s, this);
    lblUserName->setObjectName(u"lblUserName"_s);
    edtUserName = new QComboBox(this);
    edtUserName->setObjectName(u"edtUserName"_s);
    edtUserName->setEditable(true);
    edtUserName->setInsertPolicy(QComboBox::NoInsert);
    edtUserName->lineEdit()->setMaxLength(TextLimit::Name);
    edtUserName->setEditText(u"admin"_s);
    lblPassWord = new QLabel(u"密  码："_s, this);
    lblPassWord->setObjectName(u"lblPassWord"_s);
    edtPassWord = new QLineEdit(this);
    edtPassWord->setObjectName(u"edtPassWord"_s);
    maskPassword(edtPassWord);
    edtPassWord->setText(QString::fromLatin1(DefaultPassword));
    Label1 = new QLabel(
        u"提示：系统默认用户名为 admin，默认密码为 %1"_s.arg(QString::fromLatin1(DefaultPassword)), this);
    Label1->setObjectName(u"Label1"_s);
    btnEnter = new QPushButton(u"确定(&O)"_s, this);
    btnEnter->setObjectName(u"btnEnter"_s);
    btnExit = new QPushButton(u"退出(&X)"_s, this);
    btnExit->setObjectName(u"btnExit"_s);
    // Enter is handled per box below, not by a default button.
    btnEnter->setAutoDefault(false);
    btnExit->setAutoDefault(false);

    auto *form = new QGridLayout;
    form->addWidget(lblUserName, 0, 0);
    form->addWidget(edtUserName, 0, 1);
    form->addWidget(lblPassWord, 1, 0);
    form->addWidget(edtPassWord, 1, 1);
    form->addWidget(Label1, 2, 0, 1, 2);
    form->setContentsMargins(24, 12, 24, 0);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnEnter);
    buttons->addWidget(btnExit);
    buttons->setContentsMargins(24, 0, 24, 12);
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(Image1);
    main->addLayout(form);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);

    // The drop-down keeps the focus for its line edit, so Enter typed there comes to the drop-down.
    edtUserName->installEventFilter(this);
    edtUserName->lineEdit()->installEventFilter(this);
    edtPassWord->installEventFilter(this);
    connect(btnEnter, &QPushButton::clicked, this, &TformLogin::btnEnterClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TformLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    edtUserName->setFocus();
    if (!m_filled) {
        m_filled = true;
        fillOperators();
    }
}

void TformLogin::fillOperators()
{
    const QString typed = edtUserName->currentText();
    Prompt::run(this, [&] { edtUserName->addItems(Login::enabledOperatorNames(*m_db)); });
    edtUserName->setEditText(typed);
}

bool TformLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == edtUserName || watched == edtUserName->lineEdit()) {
                edtPassWord->setFocus();
                return true;
            }
            if (watched == edtPassWord) {
                btnEnterClick();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TformLogin::btnEnterClick()
{
    const QString name = edtUserName->currentText();
    bool ok = false;
    if (!Prompt::run(this, [&] { ok = Login::check(*m_db, name, edtPassWord->text()); }))
        return;
    if (ok) {
        CurOperator.Name = name;
        accept();
        return;
    }
    Prompt::warning(this, u"提示"_s, u"用户名或密码错误！   "_s);
    edtUserName->setEditText(QString());
    edtPassWord->clear();
    edtUserName->setFocus();
}
