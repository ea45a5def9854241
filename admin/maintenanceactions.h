#pragma once

#include "admin/maintenanceops.h"

class QWidget;
class TformDbMain;

// The maintenance functions of the menu that have no screen, and what the maintenance screens share.
namespace MaintenanceActions {

// 备份数据库: the hour's backup file into the backup folder, asking before it replaces the hour's
// earlier one; a progress dialog while it is written.
void backup(QWidget *parent, TformDbMain &db);
// 初始化数据库: asks, then wipes everything but the reserved rows.
void initialise(QWidget *parent, TformDbMain &db);

// The backup folder of the settings the program loaded.
QString folder();
// Runs the operations' long jobs behind a progress dialog saying label.
MaintenanceOps::Runner inBackground(QWidget *parent, const QString &label);

} // namespace MaintenanceActions
