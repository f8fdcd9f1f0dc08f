#include "app/Main.cpp"
