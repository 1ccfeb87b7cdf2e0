#include "adventure/searcharray.h"

searchArray* gpSearchArray = nullptr;

searchArray::searchArray() = default;
searchArray::~searchArray() = default;
