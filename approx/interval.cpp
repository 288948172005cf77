#include "approx/methods.h"

void BracketInterval(int n, const double t[], double tval, int* left, int* right) {
    for (int i = 2; i <= n - 1; ++i) {
        if (tval < t[i - 1]) {
            *left = i - 1;
            *right = i;
            return;
        }
    }
    *left = n - 1;
    *right = n;
}
