#include "power.h"

#include <QProcess>

using namespace Qt::StringLiterals;

namespace {
class SystemPower : public PowerControl
{
public:
    bool powerOff() override { return QProcess::startDetached(u"systemctl"_s, {u"poweroff"_s}); }
};

SystemPower g_system;
PowerControl *g_current = nullptr;
} // namespace

PowerControl &PowerControl::current()
{
    return g_current ? *g_current : g_system;
}

void PowerControl::setCurrent(PowerControl *control)
{
    g_current = control;
}
