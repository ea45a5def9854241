#pragma once

#include "students/cardtypeops.h"

#include "ui/tforminheritbase.h"

#include <QString>
#include <QVariant>

class QLineEdit;
class TformDbMain;

// Student grades: the share of the list price a student of the grade pays for goods and for courses.
class TformCardType : public TformInheritBase
{
    Q_OBJECT
public:
    explicit TformCardType(QWidget *parent = nullptr);

protected:
    QString tableName() const override;
    QString keyField() const override;
    Outcome save() override;

private:
    QLineEdit *BCTName;
    QLineEdit *BCTGoodsRate;
    QLineEdit *BCTServiceRate;
    QLineEdit *BCTMemo;
};
