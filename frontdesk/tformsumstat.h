#pragma once

#include "ui/tforminheritadd.h"

class QDateEdit;
class QLineEdit;

// 利润分析: what came in and went out over a period in cash and by bank card, and the profit of it, with
// tokens and rounding-off with signed bills beside it. Figures only when 统计 is pressed.
class TformSumStat : public TformInheritAdd
{
    Q_OBJECT
public:
    explicit TformSumStat(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnStatClick();

    QDateEdit *dtBegin;
    QDateEdit *dtEnd;
    QPushButton *btnStat;
    QLineEdit *Edit1; // 前台营业收入
    QLineEdit *Edit2; // 学员卡充值
    QLineEdit *Edit3; // 日常支出额
    QLineEdit *Edit4; // 进货支出额
    QLineEdit *Edit5; // 学员卡取款
    QLineEdit *Edit6; // 总利润统计
    QLineEdit *Edit7; // 代币券收入
    QLineEdit *Edit8; // 抹零与签单
    bool m_dated = false;
};
