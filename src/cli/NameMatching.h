#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Finding the name a user meant among a list of names: codec entries of the catalogue and the
// program's subcommands.
namespace qv::cli {

// The index of the name the query stands for: the name itself, the name in any case, or, when
// it is the only one, the name whose model part (what follows its maker, as "ALC887" of
// "Realtek ALC887") the query is, in any case. Nothing when none or several match.
std::optional<std::size_t> matchingName(const std::vector<std::string>& names,
                                        const std::string& query);

// Each name in the shortest form matchingName takes for it: its model part where that stands
// for it alone, else the whole name.
std::vector<std::string> shortestNames(const std::vector<std::string>& names);

// Up to count names closest to the query (case ignored, whole names and model parts alike),
// closest first; names too far from it to be a slip of the keyboard are left out.
std::vector<std::string> closestNames(const std::vector<std::string>& names,
                                      const std::string& query, std::size_t count);

}  // namespace qv::cli
