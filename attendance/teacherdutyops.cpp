#include "teacherdutyops.h"
