#include "screens.h"

void registerAllScreens()
{
    // Each subsystem registers its screens here as it is built.
}
