#pragma once

#include "common/Util.h"
