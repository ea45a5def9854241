#pragma once

#include <QStyledItemDelegate>
#include <functional>

// Shows a grid column of small code numbers by their names (weekday 1 as "日", commission kind 2 as
// "按交费比例"); the model keeps the numbers, so sorting and the current row's values stay as stored.
class CodeNameDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    CodeNameDelegate(std::function<QString(int)> name, QObject *parent = nullptr);
    QString displayText(const QVariant &value, const QLocale &locale) const override;

private:
    std::function<QString(int)> m_name;
};
