#pragma once

#include "ui/tformdatedentries.h"

#include <QString>

class QLineEdit;

// Salary entries: bonuses, allowances and deductions of one employee on one day, listed by period and
// employee name.
class TformSalaryList : public TformDatedEntries
{
    Q_OBJECT
public:
    explicit TformSalaryList(QWidget *parent = nullptr);

protected:
    QString tableName() const override;
    QString keyField() const override;
    SqlStatement listStatement() const override;
    SqlStatement employeeList() const override;
    // The list's conditions as the last search took them: a save reads the rows again under them.
    void takeFilter() override;
    Outcome save() override;
    void loadLists() override;

private:
    QLineEdit *edtELName;
    QString m_name;
};
