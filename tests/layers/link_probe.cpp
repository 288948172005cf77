// SPDX-License-Identifier: GPL-3.0-or-later
// Links one library whole with only what it declares: the build fails when
// any of its objects needs a library it does not link.
int main() { return 0; }
