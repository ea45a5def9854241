#pragma once

#include "ui/tformdatedentries.h"

#include <QVariantList>

class QComboBox;

// 日常费用: the school's running expenses with their handler, listed by period and category.
class TformRunningExpenses : public TformDatedEntries
{
    Q_OBJECT
public:
    explicit TformRunningExpenses(QWidget *parent = nullptr);

protected:
    QString tableName() const override;
    QString keyField() const override;
    SqlStatement listStatement() const override;
    SqlStatement employeeList() const override;
    void takeFilter() override;
    Outcome save() override;
    void saved(const QVariant &key) override;

private:
    QComboBox *cbbType;
    QString m_type;
    // The rows saved since the last search, listed whatever their day and category.
    QVariantList m_savedSince;
};
