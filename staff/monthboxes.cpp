#include "monthboxes.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace {

QComboBox *digitsBox(QWidget *parent, const QString &name, int digits)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setMaxLength(digits);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), box));
    return box;
}

} // namespace

MonthBoxes::MonthBoxes(QWidget *parent)
    : cbbYear(digitsBox(parent, u"cbbYear"_s, 4)), cbbMonth(digitsBox(parent, u"cbbMonth"_s, 2))
{
    for (int m = 1; m <= 12; ++m)
        cbbMonth->addItem(QString::number(m));
}

void MonthBoxes::fill(const QDate &today, const QDate &shown)
{
    cbbYear->clear();
    for (int y = today.year() - 1; y <= today.year() + 3; ++y)
        cbbYear->addItem(QString::number(y));
    cbbYear->setCurrentText(QString::number(shown.year()));
    cbbMonth->setCurrentText(QString::number(shown.month()));
}
