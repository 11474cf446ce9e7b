#pragma once
// The wire shape of each request's reply, by request id: the one table that
// the typed client reads replies by, and that the fuzzing of what a hostile
// request server could answer reads them by too. Text is the build's UTF-16
// text type.

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

namespace uikit::replies {

template <typename Text>
using Shapes = std::tuple<
    /* 0 */ Text, /* 1 */ Text, /* 2 */ std::tuple<Text, Text>, /* 3 */ Text, /* 4 */ Text,
    /* 5 */ std::tuple<std::int32_t, std::int32_t>,
    /* 6 */ std::tuple<std::uint32_t, std::int32_t, std::int32_t>,
    /* 7 */ std::tuple<std::uint32_t, Text, std::int32_t, std::int32_t>, /* 8 */ Text, /* 9 */ Text,
    /* 10 */ std::vector<std::vector<Text>>, /* 11 */ std::vector<std::tuple<Text, Text, std::uint8_t>>,
    /* 12 */ std::tuple<std::uint32_t, Text>, /* 13 */ Text, /* 14 */ std::tuple<std::uint32_t, std::uint32_t>,
    /* 15 */ std::int64_t, /* 16 */ std::int32_t, /* 17 */ std::uint32_t, /* 18 */ std::int32_t,
    /* 19 */ std::uint32_t, /* 20 */ std::uint32_t, /* 21 */ std::uint32_t, /* 22 */ std::int32_t,
    /* 23 */ std::uint32_t, /* 24 */ Text, /* 25 */ std::vector<Text>, /* 26 */ std::uint32_t>;

inline constexpr std::size_t kCount = std::tuple_size_v<Shapes<int>>;

template <std::size_t Id, typename Text>
using Shape = std::tuple_element_t<Id, Shapes<Text>>;

}  // namespace uikit::replies
