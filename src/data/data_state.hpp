// The "data" object of the --state dump: the saved records in memory and the data manager's
// run state. With no data manager, userData is null, the lists are empty (capacity and change
// counter 0) and the run state has its initial values.
#pragma once

#include <nlohmann/json.hpp>

namespace hh {

class DataManager;

nlohmann::json DataStateJson(const DataManager* dm);

}  // namespace hh
