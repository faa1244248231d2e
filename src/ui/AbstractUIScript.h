#pragma once
// The page base lives with its engine: each calls the other's templates.
#include "ui/PageEngineScript.h"
