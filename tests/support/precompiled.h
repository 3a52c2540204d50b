// The headers that nearly every test pulls in, compiled once per build directory and reused by
// every test source (a forced include: a test still includes what it uses, and builds without
// it when HV_PCH=OFF). Only third-party and standard headers belong here: a header of the agent
// in this list would rebuild every test whenever it changed.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <boost/json.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>
