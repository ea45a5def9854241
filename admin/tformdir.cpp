#include "tformdir.h"

#include "ui/prompt.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Mounted file systems that hold files, as the drives of the chooser; the root always comes first.
QStringList volumeRoots()
{
    QStringList roots{QDir::rootPath()};
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo &v : volumes) {
        if (!v.isValid() || !v.isReady() || v.bytesTotal() <= 0)
            continue;
        const QString root = v.rootPath();
        if (!roots.contains(root))
            roots << root;
    }
    std::sort(roots.begin() + 1, roots.end());
    return roots;
}

} // namespace

TformDir::TformDir(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"formDir"_s);
    setWindowTitle(u"浏览"_s);

    Label1 = new QLabel(u"请选择要备份的文件夹："_s, this);
    Label1->setObjectName(u"Label1"_s);

    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName(u"DriveComboBox1"_s);
    DriveComboBox1->addItems(volumeRoots());

    m_model = new QFileSystemModel(this);
    m_model->setObjectName(u"dirModel"_s);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_model->setReadOnly(false);
    m_model->setRootPath(QDir::rootPath());

    dir = new QTreeView(this);
    dir->setObjectName(u"dir"_s);
    dir->setModel(m_model);
    dir->setRootIndex(m_model->index(QDir::rootPath()));
    dir->setHeaderHidden(true);
    for (int column = 1; column < m_model->columnCount(); ++column)
        dir->hideColumn(column);
    dir->setSelectionMode(QAbstractItemView::SingleSelection);
    dir->setEditTriggers(QAbstractItemView::NoEditTriggers);

    Button1 = new QPushButton(u"确定(&O)"_s, this);
    Button1->setObjectName(u"Button1"_s);
    Button1->setDefault(true);
    Button2 = new QPushButton(u"取消(&C)"_s, this);
    Button2->setObjectName(u"Button2"_s);
    Button2->setAutoDefault(false);
    Button3 = new QPushButton(u"新建文件夹"_s, this);
    Button3->setObjectName(u"Button3"_s);
    Button3->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button3);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(DriveComboBox1);
    layout->addWidget(dir, 1);
    layout->addLayout(buttons);
    resize(380, 440);

    connect(DriveComboBox1, &QComboBox::activated, this, &TformDir::driveChanged);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button3, &QPushButton::clicked, this, &TformDir::Button3Click);

    setFolder(QDir::homePath());
}

QString TformDir::folder() const
{
    const QModelIndex current = dir->currentIndex();
    return current.isValid() ? QDir::cleanPath(m_model->filePath(current)) : QString();
}

bool TformDir::setFolder(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir())
        return false;
    const QModelIndex index = m_model->index(info.absoluteFilePath());
    if (!index.isValid())
        return false;
    dir->setCurrentIndex(index);
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        dir->expand(up);
    dir->expand(index);
    dir->scrollTo(index);
    const int drive = DriveComboBox1->findText(QStorageInfo(info.absoluteFilePath()).rootPath());
    if (drive >= 0)
        DriveComboBox1->setCurrentIndex(drive);
    return true;
}

void TformDir::driveChanged(int index)
{
    setFolder(DriveComboBox1->itemText(index));
}

void TformDir::Button3Click()
{
    const QModelIndex parentIndex = dir->currentIndex();
    if (!parentIndex.isValid()) {
        Prompt::warning(this, SystemCaption, u"请先选择要在其中新建文件夹的文件夹。"_s);
        return;
    }
    bool ok = false;
    const QString typed = QInputDialog::getText(this, u"新建文件夹"_s, u"文件夹名称："_s, QLineEdit::Normal,
                                                u"新建文件夹"_s, &ok);
    if (!ok)
        return;
    const QString name = typed.trimmed();
    if (name.isEmpty()) {
        Prompt::warning(this, SystemCaption, u"文件夹名称不能为空。"_s);
        return;
    }
    if (name.contains(u'/') || name == u"."_s || name == u".."_s) {
        Prompt::warning(this, SystemCaption, u"“%1”不能作为文件夹名称。"_s.arg(name));
        return;
    }
    const QString path = QDir(m_model->filePath(parentIndex)).filePath(name);
    if (QFileInfo::exists(path)) {
        Prompt::warning(this, SystemCaption, u"“%1”已经存在。"_s.arg(path));
        return;
    }
    const QModelIndex created = m_model->mkdir(parentIndex, name);
    if (!created.isValid()) {
        Prompt::warning(this, SystemCaption, u"无法创建文件夹“%1”，请检查该位置的写入权限。"_s.arg(path));
        return;
    }
    setFolder(path);
}
