#pragma once

#include "common/Util.h"
#include "platform/kit/Kit.h"
