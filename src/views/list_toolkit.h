#pragma once
// What every catalogue screen shares: list order, name folding, short time texts and the
// width-dependent grid layout.

#include "views/grid_layout.h"
#include "views/norm.h"
#include "views/sort_items.h"
#include "views/time_text.h"
