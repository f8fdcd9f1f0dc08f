#pragma once

#include "platform/kit/Kit.h"
