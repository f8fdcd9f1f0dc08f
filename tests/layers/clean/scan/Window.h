#pragma once

#include "data/Session.h"
#include "ui/Look.h"
