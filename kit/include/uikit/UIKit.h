#pragma once
// Everything a UI program needs, in one include.

#include "uikit/CommandLine.h"
#include "uikit/Handler.h"
#include "uikit/Message.h"
#include "uikit/ProgressTracker.h"
#include "uikit/RequestClient.h"
#include "uikit/Result.h"
#include "uikit/Session.h"
#include "uikit/Version.h"
#include "uikit/WindowThreadDispatcher.h"
#include "uikit/WindowVisibility.h"
