// The standard headers that most of the agent's sources include, compiled once per build
// directory and reused by every library (a forced include: a source still includes what it
// uses, and builds without it when HV_PCH=OFF). Only standard headers belong here: an agent
// header in this list would rebuild the whole tree whenever it changed.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>
