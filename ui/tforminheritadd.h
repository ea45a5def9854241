#pragma once

#include <QDialog>
#include <QVariantList>
#include <optional>

class QGroupBox;
class QPushButton;
class QTabWidget;
class QWidget;

// The entry dialog: one transaction (a registration, a recharge, a payment ...) collected on the tabs of
// PageControl1 and stored with btnSave. A screen sets the captions, fills one or both tabs (the first
// holds the groups GroupBox1 "信息1" and GroupBox2 "信息2" side by side), hides a tab it does not use
// and connects btnSave. btnBack closes without storing.
//
// Open it modally on the stack: it is freed when it closes.
class TformInheritAdd : public QDialog
{
    Q_OBJECT
public:
    explicit TformInheritAdd(QWidget *parent = nullptr);
    ~TformInheritAdd() override;

    // Escape, "返回" and the close box: on a screen that asks before discarding, once something was
    // entered, the list/edit screens' question first (default No).
    void reject() override;

protected:
    // Hides a tab the screen does not use.
    void hideTab(QWidget *page);
    void showEvent(QShowEvent *event) override;
    // Makes closing ask before what the operator entered is thrown away.
    void askBeforeDiscarding() { m_ask = true; }
    // What the dialog holds: its boxes' texts, choices and list lengths. Closing asks when it differs from
    // what the dialog held when first shown. A screen adds what its boxes do not show.
    virtual QVariantList entered() const;

    QTabWidget *PageControl1;
    QWidget *TabSheet1; // "分栏目"
    QGroupBox *GroupBox1;
    QGroupBox *GroupBox2;
    QWidget *TabSheet2; // "整栏目"
    QPushButton *btnSave;
    QPushButton *btnBack;

private:
    bool m_sized = false;
    bool m_ask = false;
    std::optional<QVariantList> m_shownWith;
};
