#pragma once

#include "ui/tforminheritbase.h"

class QLineEdit;
class QPlainTextEdit;

// 专业项目类型: the specialities the school teaches. A type decides which teachers may take a course.
class TformServiceType : public TformInheritBase
{
    Q_OBJECT
public:
    explicit TformServiceType(QWidget *parent = nullptr);

protected:
    QString tableName() const override;
    QString keyField() const override;
    void showRow(const QSqlRecord &row) override;
    Outcome save() override;

    QLineEdit *edtName;
    QPlainTextEdit *edtMemo;
};
