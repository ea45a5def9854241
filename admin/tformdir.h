#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

// The folder chooser of the backup folder: the folders of the file system as a tree. The caller reads
// folder() after "确定(&O)".
class TformDir : public QDialog
{
    Q_OBJECT
public:
    explicit TformDir(QWidget *parent = nullptr);

    // The folder selected in the tree; empty when none is.
    QString folder() const;
    // Selects path in the tree (and opens its parents); false when it is no folder.
    bool setFolder(const QString &path);

private:
    void Button3Click();
    void driveChanged(int index);

    QLabel *Label1;
    QComboBox *DriveComboBox1;
    QTreeView *dir;
    QFileSystemModel *m_model;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
};
