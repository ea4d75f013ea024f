/*
 * Constinit zero-fills the registry before any dynamic initialiser calls Add.
 */
#include "core/registry.h"

constinit GlobalRegistry globalRegistry{};
