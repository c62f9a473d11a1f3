#pragma once
// What every catalogue screen shares: list order, name folding, short time texts and the
// width-dependent grid layout.

#include "lists/grid_layout.h"
#include "lists/norm.h"
#include "lists/sort_items.h"
#include "lists/time_text.h"
