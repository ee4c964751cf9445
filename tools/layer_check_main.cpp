// layer_check_main.cpp - the entry of the build's layer checks: each links
// every object of one layer's library against the lower layers alone, so a
// call upward is an undefined symbol and the build fails.
int main() { return 0; }
