#pragma once

#include <QWidget>

class GridModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TformDbMain;

// 商品盘点: the goods with their recorded stock, to compare with a physical count, and the counted figure
// written for the current article. A child window of the main window.
class TformGondsPD : public QWidget
{
    Q_OBJECT
public:
    // db nullptr: the program's data module.
    explicit TformGondsPD(QWidget *parent = nullptr, TformDbMain *db = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void SearchClick();
    void btnEditClick();
    void btnBackClick();
    // lblKuCun and edtEdit show the current row's stock ("0" without one).
    void showCurrentStock();
    // The current article's row read again; removed when the article is gone.
    void reloadCurrentRow();
    // The row of goods read again, unless it is the current row.
    void reloadGoods(qint64 goods);
    void reloadRow(int row);
    int currentRow() const;

    TformDbMain *m_db;
    bool m_opened = false;

    QComboBox *cbType;
    QLineEdit *edtName;
    QPushButton *Search;
    QTableView *MEMList;
    GridModel *m_rows;
    QLabel *LableCount;
    QLabel *lblKuCun;
    QLineEdit *edtEdit;
    QPushButton *btnEdit;
    QPushButton *btnBack;
};
