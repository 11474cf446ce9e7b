#pragma once
// The C shape of each request, derived from the request contract: the
// parameters a request's export must take, so that a header declaration that
// drifts from the wire (an argument missing, moved, of another width, a reply
// member lost) fails to compile where the export is defined.
//
// An export takes the session, then the request's arguments in the order
// given (the contract's wire order unless a permutation says otherwise), then
// one out pointer per reply member:
//   argument Int32, Byte    uikit_int32 or uikit_uint32 (Byte widened)
//   argument handle         uikit_uint32
//   argument Text           const wchar_t*, uikit_uint32 (its length)
//   argument List<Text>     const wchar_t* const*, const uikit_uint32*,
//   uikit_uint32 (the count) reply Int32             uikit_int32* or
//   uikit_uint32* reply Int64             uikit_int64* reply handle
//   uikit_uint32* reply Text              wchar_t**, uikit_uint32* reply
//   Group<...>        its members' out pointers, in order reply List<Text>
//   uikit_text_list** reply List<List<Text>>  uikit_rows** reply
//   List<Group<Text, Text, Byte>>  uikit_file_list**

#include "protocol/RequestContract.h"
#include "uikit/uikit_c.h"

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace uikit::capi::shapes {

namespace contract = wire::contract;

template <typename... T>
struct Types {};

// Either 32-bit integer: the contract's Int32 carries signed values and the
// installer's unsigned codes alike.
struct Any32 {};
struct Any32Out {};

template <typename... Lists>
struct Concat;
template <>
struct Concat<> {
    using type = Types<>;
};
template <typename... A>
struct Concat<Types<A...>> {
    using type = Types<A...>;
};
template <typename... A, typename... B, typename... Rest>
struct Concat<Types<A...>, Types<B...>, Rest...> {
    using type = typename Concat<Types<A..., B...>, Rest...>::type;
};

template <typename Wire>
struct Argument;
template <>
struct Argument<contract::Int32> {
    using type = Types<Any32>;
};
template <>
struct Argument<contract::Byte> {
    using type = Types<Any32>;
};
template <>
struct Argument<contract::Text> {
    using type = Types<const wchar_t*, uikit_uint32>;
};
template <>
struct Argument<contract::List<contract::Text>> {
    using type = Types<const wchar_t* const*, const uikit_uint32*, uikit_uint32>;
};
template <typename Kind>
requires std::is_base_of_v<contract::Handle, Kind>
struct Argument<Kind> {
    using type = Types<uikit_uint32>;
};

template <typename Wire>
struct Reply;
template <>
struct Reply<contract::Int32> {
    using type = Types<Any32Out>;
};
template <>
struct Reply<contract::Int64> {
    using type = Types<uikit_int64*>;
};
template <>
struct Reply<contract::Text> {
    using type = Types<wchar_t**, uikit_uint32*>;
};
template <typename Kind>
requires std::is_base_of_v<contract::Handle, Kind>
struct Reply<Kind> {
    using type = Types<uikit_uint32*>;
};
template <typename... Members>
struct Reply<contract::Group<Members...>> {
    using type = typename Concat<typename Reply<Members>::type...>::type;
};
template <>
struct Reply<contract::List<contract::Text>> {
    using type = Types<uikit_text_list**>;
};
template <>
struct Reply<contract::List<contract::List<contract::Text>>> {
    using type = Types<uikit_rows**>;
};
template <>
struct Reply<contract::List<contract::Group<contract::Text, contract::Text, contract::Byte>>> {
    using type = Types<uikit_file_list**>;
};

// The order of a request's arguments in its export, as positions in the
// contract's.
template <std::size_t... Positions>
struct Order {};

template <typename Request, typename Positions>
struct Expected;
template <typename Request, std::size_t... Positions>
struct Expected<Request, Order<Positions...>> {
    using Parameters = typename Request::Parameters;
    static_assert(sizeof...(Positions) == std::tuple_size_v<Parameters>, "the order names every argument");
    using type =
        typename Concat<Types<uikit_session>, typename Argument<std::tuple_element_t<Positions, Parameters>>::type...,
                        typename Reply<typename Request::Reply>::type>::type;
};

template <typename Request, std::size_t... Positions>
consteval auto WireOrder(std::index_sequence<Positions...>) -> Order<Positions...>;
template <typename Request>
using InWireOrder =
    decltype(WireOrder<Request>(std::make_index_sequence<std::tuple_size_v<typename Request::Parameters>>{}));

template <typename Want, typename Have>
inline constexpr bool kFits = std::is_same_v<Want, Have>;
template <typename Have>
inline constexpr bool kFits<Any32, Have> = std::is_same_v<Have, uikit_int32> || std::is_same_v<Have, uikit_uint32>;
template <typename Have>
inline constexpr bool kFits<Any32Out, Have> = std::is_same_v<Have, uikit_int32*> || std::is_same_v<Have, uikit_uint32*>;

template <typename Want, typename Have>
inline constexpr bool kAllFit = false;
template <typename... Want, typename... Have>
requires(sizeof...(Want) ==
         sizeof...(Have)) inline constexpr bool kAllFit<Types<Want...>, Types<Have...>> = (kFits<Want, Have> && ...);

// The parameters of an export, read from its type (the calling convention is
// part of it).
template <typename Function>
struct ParametersOf;
template <typename... Parameters>
struct ParametersOf<uikit_status UIKIT_CALL(Parameters...)> {
    using type = Types<Parameters...>;
};

// Whether export takes the C shape of the request called RequestName.
template <contract::Name RequestName, auto Export,
          typename Positions = InWireOrder<contract::RequestNamed<RequestName>>>
inline constexpr bool kExportFits = kAllFit<typename Expected<contract::RequestNamed<RequestName>, Positions>::type,
                                            typename ParametersOf<std::remove_pointer_t<decltype(Export)>>::type>;

}  // namespace uikit::capi::shapes
