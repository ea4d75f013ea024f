/*
 * The one ProjectSettings instance, holding defaults until the entry overwrites it.
 */
#include "base/settings.h"

ProjectSettings projectSettings;
