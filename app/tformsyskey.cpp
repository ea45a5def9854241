#include "tformsyskey.h"

#include "data/tformdbmain.h"
#include "ui/passwordbox.h"
#include "ui/prompt.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;

TformSyskey::TformSyskey(TformDbMain *db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setObjectName(u"formSyskey"_s);
    setWindowTitle(u"系统解锁"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Label1 = new QLabel(u"请输入解锁密码："_s, this);
    Label1->setObjectName(u"Label1"_s);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    maskPassword(Edit1);
    BitBtn1 = new QPushButton(u"解锁(&K)"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn1->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addWidget(BitBtn1, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Edit1->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

bool TformSyskey::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the password box moves on to the button, as in the other entry screens.
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BitBtn1->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TformSyskey::passwordMatches()
{
    // An operator row gone or renamed meanwhile unlocks with nothing, not with an empty password.
    std::optional<QString> stored;
    if (!Prompt::run(this, [&] {
            const QList<QSqlRecord> found =
                m_db ? m_db->rows(u"select BOPPass from BOperator where BOPName = ?"_s, {CurOperator.Name})
                     : QList<QSqlRecord>();
            if (!found.isEmpty())
                stored = found.first().value(0).toString();
        }))
        return false;
    if (stored && Edit1->text() == *stored)
        return true;
    Prompt::information(this, u"来自系统的消息"_s, u"解锁密码错误，请重新输入！  "_s);
    return false;
}

void TformSyskey::done(int result)
{
    // Every way of closing (button, Escape, close box) asks for the password.
    if (passwordMatches())
        QDialog::done(result);
}

void TformSyskey::closeEvent(QCloseEvent *event)
{
    if (passwordMatches())
        QDialog::closeEvent(event);
    else
        event->ignore();
}
