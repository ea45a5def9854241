#include "codenamedelegate.h"

CodeNameDelegate::CodeNameDelegate(std::function<QString(int)> name, QObject *parent)
    : QStyledItemDelegate(parent), m_name(std::move(name))
{}

QString CodeNameDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    bool ok = false;
    const int code = value.toString().trimmed().toInt(&ok);
    if (!ok)
        return QStyledItemDelegate::displayText(value, locale);
    const QString name = m_name(code);
    return name.isEmpty() ? QStyledItemDelegate::displayText(value, locale) : name;
}
