#pragma once

#include "data/tformdbmain.h"
#include "ui/tforminheritbase.h"

#include <QList>
#include <array>

class QCheckBox;
class QLineEdit;
class QTabWidget;
class QWidget;

// Operators: name, remark, enabled flag and the seven rights pages. Changes take effect at the
// operator's next login.
class TformOperator : public TformInheritBase
{
    Q_OBJECT
public:
    explicit TformOperator(QWidget *parent = nullptr);

protected:
    QString tableName() const override;
    QString keyField() const override;
    void showRow(const QSqlRecord &row) override;
    void clearDetail() override;
    void setDetailWritable(bool writable) override;
    Outcome save() override;
    void afterSave() override;
    QString deleteQuestionCaption() const override;

private:
    void rightsAClicked();
    bool editingSuperUser() const;

    QLineEdit *edtName;
    QLineEdit *edtmemo;
    QCheckBox *chbUsed;
    QTabWidget *pctRights;
    std::array<QWidget *, TOperator::RightGroups> m_pages{};
    std::array<QList<QCheckBox *>, TOperator::RightGroups> m_boxes;
};
