#pragma once
// The request connection's contract, written once: for each request, its id,
// its name, its arguments in wire order and its reply. The proxy's request
// table is checked against it at compile time, and the kit's typed client is
// built from it, so the two sides cannot disagree on a layout. It is plain
// data (types and literals), so a binding for another language can be
// generated from it too.
//
// Wire types: Int32, Int64 and Byte are integers of that width; Text is a
// WideString; List<T> a count and its elements; Group<T...> its members in
// order. Install, Database and Record are Int32 handle numbers of the
// installer, named apart so that a client cannot pass one kind for another.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace wire::contract {

struct Int32 {};
struct Int64 {};
struct Byte {};
struct Text {};
struct Handle {};
struct Install : Handle {};
struct Database : Handle {};
struct Record : Handle {};
template <typename Element>
struct List {};
template <typename... Members>
struct Group {};

// A request's name as a template argument.
template <std::size_t N>
struct Name {
    consteval Name(const char (&text)[N]) { std::copy_n(text, N, value); }
    constexpr std::string_view View() const { return {value, N - 1}; }
    char value[N] = {};
};

template <int Id, Name RequestName, typename Signature>
struct Request;
// Signature is Reply(Arguments...), in wire order.
template <int Id, Name RequestName, typename ReplyType, typename... ArgumentTypes>
struct Request<Id, RequestName, ReplyType(ArgumentTypes...)> {
    static constexpr int id = Id;
    static constexpr std::string_view name = RequestName.View();
    using Reply = ReplyType;
    using Parameters = std::tuple<ArgumentTypes...>;
};

// Two orders differ from their neighbours and are part of the layout: request
// 22 carries the install handle after the action name, and request 24 the
// record handle before the install handle.
using Requests = std::tuple<
    Request<0, "EchoFirst", Text(List<Text>)>,
    Request<1, "EchoWithNumber", Text(Text, Int32)>,
    Request<2, "EchoPairWithNumber", Group<Text, Text>(Int32, Text, Text)>,
    Request<3, "GetProperty", Text(Install, Text)>,
    Request<4, "FormatText", Text(Install, Text)>,
    // (installed state, action state)
    Request<5, "GetComponentState", Group<Int32, Int32>(Install, Text)>,
    // (status, installed state, action state)
    Request<6, "GetFeatureState", Group<Int32, Int32, Int32>(Install, Text)>,
    // (component, drive index, state) -> (status, drive, cost, temporary cost)
    Request<7, "EnumComponentCosts", Group<Int32, Text, Int32, Int32>(Install, Text, Int32, Int32)>,
    Request<8, "GetErrorMessage", Text(Database, Int32)>,
    Request<9, "FormatRecord", Text(Install, Record)>,
    // (table, columns, order, condition) -> rows
    Request<10, "SelectRows", List<List<Text>>(Database, Text, List<Text>, List<Text>, Text)>,
    // (folder, size limit, condition) -> (stream name, file path, whole)
    Request<11, "ExtractBinaries", List<Group<Text, Text, Byte>>(Database, Text, Int32, Text)>,
    // (field) -> (status, text)
    Request<12, "GetRecordString", Group<Int32, Text>(Record, Int32)>,
    // (key column, table, value column, key value)
    Request<13, "LookupValue", Text(Database, Text, Text, Text, Text)>,
    // (feature) -> (status, valid-states mask)
    Request<14, "GetFeatureValidStates", Group<Int32, Int32>(Install, Text)>,
    Request<15, "CountRows", Int64(Database, Text)>,
    // (feature, cost tree) -> kilobytes
    Request<16, "GetFeatureCost", Int32(Install, Text, Byte)>,
    Request<17, "SetProperty", Int32(Install, Text, Text)>,
    Request<18, "EvaluateCondition", Int32(Install, Text)>,
    // (folder, path)
    Request<19, "SetTargetPath", Int32(Install, Text, Text)>,
    Request<20, "SetFeatureState", Int32(Install, Text, Int32)>,
    Request<21, "GetActiveDatabase", Database(Install)>,
    Request<22, "RunCustomAction", Int32(Text, Install)>,
    Request<23, "GetInstallHandle", Install()>,
    Request<24, "FormatRecordText", Text(Record, Install)>,
    Request<25, "GetRecordFields", List<Text>(Record)>,
    Request<26, "GetRecordFieldCount", Int32(Record)>>;

inline constexpr std::size_t kRequestCount = std::tuple_size_v<Requests>;

template <std::size_t Id>
using RequestAt = std::tuple_element_t<Id, Requests>;

namespace detail {
template <std::size_t... Ids>
consteval bool IdsArePositions(std::index_sequence<Ids...>) {
    return ((RequestAt<Ids>::id == static_cast<int>(Ids)) && ...);
}
template <std::size_t... Ids>
consteval int FindId(std::string_view name, std::index_sequence<Ids...>) {
    int found = -1;
    ((RequestAt<Ids>::name == name ? (found = static_cast<int>(Ids)) : 0), ...);
    return found;
}
template <std::size_t... Ids>
consteval bool NamesAreUnique(std::index_sequence<Ids...> ids) {
    return ((FindId(RequestAt<Ids>::name, ids) == static_cast<int>(Ids)) && ...);
}
}  // namespace detail

static_assert(detail::IdsArePositions(std::make_index_sequence<kRequestCount>{}),
              "a request's id is its position in the table");
static_assert(detail::NamesAreUnique(std::make_index_sequence<kRequestCount>{}), "request names are unique");

// The id of the request called name; a name not in the table does not compile.
template <Name RequestName>
consteval int IdOf() {
    constexpr int id = detail::FindId(RequestName.View(), std::make_index_sequence<kRequestCount>{});
    static_assert(id >= 0, "no request has this name");
    return id;
}

template <Name RequestName>
using RequestNamed = RequestAt<static_cast<std::size_t>(IdOf<RequestName>())>;

// The C++ type that carries a wire type through the codec, with Text as the
// given UTF-16 string type.
template <typename Wire, typename TextType>
struct Carrier;
template <typename T>
struct Carrier<Int32, T> {
    using type = std::int32_t;
};
template <typename T>
struct Carrier<Int64, T> {
    using type = std::int64_t;
};
template <typename T>
struct Carrier<Byte, T> {
    using type = std::uint8_t;
};
template <typename T>
struct Carrier<Text, T> {
    using type = T;
};
template <typename Kind, typename T>
    requires std::is_base_of_v<Handle, Kind>
struct Carrier<Kind, T> {
    using type = std::uint32_t;
};
template <typename Element, typename T>
struct Carrier<List<Element>, T> {
    using type = std::vector<typename Carrier<Element, T>::type>;
};
template <typename... Members, typename T>
struct Carrier<Group<Members...>, T> {
    using type = std::tuple<typename Carrier<Members, T>::type...>;
};

template <typename Wire, typename TextType>
using CarrierOf = typename Carrier<Wire, TextType>::type;

// What a reply decodes into, and the arguments a request encodes from.
template <typename R, typename TextType>
using ReplyCarrier = CarrierOf<typename R::Reply, TextType>;

template <typename Arguments, typename TextType>
struct ArgumentCarriers;
template <typename... Arguments, typename TextType>
struct ArgumentCarriers<std::tuple<Arguments...>, TextType> {
    using type = std::tuple<CarrierOf<Arguments, TextType>...>;
};

}  // namespace wire::contract
