#pragma once
#include "y/Y.h"
