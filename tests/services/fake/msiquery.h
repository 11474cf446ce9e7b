/*
 * Declares the Windows Installer database, record, property and feature calls under their real
 * names and signatures, so code written for the installer compiles against them. Queries follow
 * the installer's usual path: an install handle gives the database, a view is opened on it and
 * executed, and rows are fetched as records. Records also carry query parameters and column
 * information. Calls that return UINT report an error code and hand handles or values back through
 * pointers.
 */
#pragma once
// The installer's database and record functions that the request services
// use, for the native fuzz build (see windows.h beside this file).

#include <msi.h>

// The smallest 32-bit integer, -2147483648. MsiRecordGetInteger uses it in the installer's API for
// a field without an integer, so it can't be told from a stored value by the number alone.
inline constexpr int MSI_NULL_INTEGER = static_cast<int>(0x80000000u);

enum MSICOLINFO : int { MSICOLINFO_NAMES = 0, MSICOLINFO_TYPES = 1 };
enum MSICOSTTREE : int { MSICOSTTREE_SELFONLY = 0, MSICOSTTREE_CHILDREN = 1, MSICOSTTREE_PARENTS = 2 };
// Compare against the named values: NONE and ERROR are non-zero too, so a plain truth test would
// take them for TRUE.
enum MSICONDITION : int { MSICONDITION_FALSE = 0, MSICONDITION_TRUE = 1, MSICONDITION_NONE = 2, MSICONDITION_ERROR = 3 };

MSIHANDLE WINAPI MsiGetActiveDatabase(MSIHANDLE install);
UINT WINAPI MsiDatabaseOpenViewW(MSIHANDLE database, LPCWSTR query, MSIHANDLE* view);
UINT WINAPI MsiDatabaseGetPrimaryKeysW(MSIHANDLE database, LPCWSTR table, MSIHANDLE* record);
UINT WINAPI MsiViewExecute(MSIHANDLE view, MSIHANDLE parameters);
UINT WINAPI MsiViewFetch(MSIHANDLE view, MSIHANDLE* record);
UINT WINAPI MsiViewClose(MSIHANDLE view);
UINT WINAPI MsiViewGetColumnInfo(MSIHANDLE view, MSICOLINFO kind, MSIHANDLE* record);
MSIHANDLE WINAPI MsiCreateRecord(UINT fields);
UINT WINAPI MsiRecordGetFieldCount(MSIHANDLE record);
BOOL WINAPI MsiRecordIsNull(MSIHANDLE record, UINT field);
int WINAPI MsiRecordGetInteger(MSIHANDLE record, UINT field);
UINT WINAPI MsiRecordGetStringW(MSIHANDLE record, UINT field, LPWSTR buffer, DWORD* length);
UINT WINAPI MsiRecordSetStringW(MSIHANDLE record, UINT field, LPCWSTR text);
UINT WINAPI MsiRecordDataSize(MSIHANDLE record, UINT field);
UINT WINAPI MsiRecordReadStream(MSIHANDLE record, UINT field, char* buffer, DWORD* length);
UINT WINAPI MsiFormatRecordW(MSIHANDLE install, MSIHANDLE record, LPWSTR buffer, DWORD* length);
MSIHANDLE WINAPI MsiGetLastErrorRecord();
UINT WINAPI MsiGetPropertyW(MSIHANDLE install, LPCWSTR name, LPWSTR buffer, DWORD* length);
UINT WINAPI MsiSetPropertyW(MSIHANDLE install, LPCWSTR name, LPCWSTR value);
MSICONDITION WINAPI MsiEvaluateConditionW(MSIHANDLE install, LPCWSTR condition);
UINT WINAPI MsiSetTargetPathW(MSIHANDLE install, LPCWSTR folder, LPCWSTR path);
UINT WINAPI MsiGetComponentStateW(MSIHANDLE install, LPCWSTR component, INSTALLSTATE* installed,
                                  INSTALLSTATE* action);
UINT WINAPI MsiGetFeatureStateW(MSIHANDLE install, LPCWSTR feature, INSTALLSTATE* installed, INSTALLSTATE* action);
UINT WINAPI MsiSetFeatureStateW(MSIHANDLE install, LPCWSTR feature, INSTALLSTATE state);
UINT WINAPI MsiGetFeatureValidStatesW(MSIHANDLE install, LPCWSTR feature, DWORD* states);
UINT WINAPI MsiGetFeatureCostW(MSIHANDLE install, LPCWSTR feature, MSICOSTTREE tree, INSTALLSTATE state, INT* cost);
UINT WINAPI MsiEnumComponentCostsW(MSIHANDLE install, LPCWSTR component, DWORD index, INSTALLSTATE state,
                                   LPWSTR drive, DWORD* driveLength, INT* cost, INT* temporaryCost);
