#pragma once

#include <QString>

class CashCatalogue;
class CashLineGrid;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;
class TformDbMain;

// The cashier's tabs as laid out: a catalogue, "选择" and "删除", and the bill's lines of that kind
// with the buttons that change them. The cashier connects the buttons.
struct CashGoodsPage
{
    QWidget *page = nullptr;
    CashCatalogue *list = nullptr;
    CashLineGrid *lines = nullptr;
    QSpinBox *quantity = nullptr;
    QLineEdit *discount = nullptr;
    QPushButton *add = nullptr;
    QPushButton *remove = nullptr;
    QPushButton *consultant = nullptr;
    QPushButton *noConsultant = nullptr;
    QPushButton *changeQuantity = nullptr;
    QPushButton *changeDiscount = nullptr;
};

struct CashCoursePage
{
    QWidget *page = nullptr;
    CashCatalogue *list = nullptr;
    CashLineGrid *lines = nullptr;
    QLineEdit *discount = nullptr;
    QPushButton *add = nullptr;
    QPushButton *remove = nullptr;
    QPushButton *changeDiscount = nullptr;
    QPushButton *design = nullptr; // small classes only
    QPushButton *print = nullptr;
};

// A discount rate edit starting at full price.
QLineEdit *cashRateEdit(const QString &name, QWidget *parent);
// A push button that never becomes the default: Enter belongs to the card reader.
QPushButton *cashButton(const QString &text, const QString &name, QWidget *parent);

CashGoodsPage buildCashGoodsPage(TformDbMain *db);
// small: the small-class tab (its components carry the suffix "2"), else the public-class tab.
CashCoursePage buildCashCoursePage(TformDbMain *db, bool small);
