// SPDX-License-Identifier: GPL-3.0-or-later
// Evaluation of compiled expressions with the built-in functions, their domain
// checks and the error kinds; failed points yield ERROR_VALUE.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct CompiledExpr;

using EvalError = int32_t;  // an EvalErrorKind of expr/codes.h
constexpr double ERROR_VALUE = 1e30;

struct EvalResult {
    double value = 0;
    EvalError kind = 0;
};

// Binds each xs[i] to x in turn and evaluates; one result per abscissa.
std::vector<EvalResult> EvaluateAt(const double* xs, int n, const CompiledExpr* tree);
// Binds x and y and evaluates once (implicit equations).
EvalResult EvaluateXY(double x, double y, const CompiledExpr* tree);
// EvaluateXY at (xs[i], y) for i = 0 .. n-1 into out, in one entry call (a row of
// the implicit scan).
void EvaluateXYRow(const double* xs, double y, int n, const CompiledExpr* tree, EvalResult* out);

// Storage of result rows, kept per thread when a row goes: the next row of the
// same thread (a plot sampled again) takes it back instead of asking the heap.
void* TakeRowStorage(size_t bytes, size_t& got);
void KeepRowStorage(void* p, size_t bytes);

// An array of a row's results. resize() leaves new elements unwritten, since the
// evaluation writes every point it sizes; zeroing them first would cost as much
// as a cheap expression.
template <class T>
class RowArray {
public:
    RowArray() = default;
    RowArray(const RowArray& o) { CopyFrom(o); }
    RowArray(RowArray&& o) noexcept : data_(o.data_), size_(o.size_), capacity_(o.capacity_) {
        o.data_ = nullptr, o.size_ = o.capacity_ = 0;
    }
    RowArray& operator=(const RowArray& o) {
        if (this != &o) size_ = 0, CopyFrom(o);
        return *this;
    }
    RowArray& operator=(RowArray&& o) noexcept {
        std::swap(data_, o.data_), std::swap(size_, o.size_), std::swap(capacity_, o.capacity_);
        return *this;
    }
    ~RowArray() {
        if (data_) KeepRowStorage(data_, capacity_ * sizeof(T));
    }
    void resize(size_t n) {
        if (n > capacity_) Grow(n);
        size_ = n;
    }
    void assign(size_t n, T v) {
        resize(n);
        std::fill_n(data_, n, v);
    }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

private:
    void Grow(size_t n) {
        size_t bytes = 0;
        T* p = static_cast<T*>(TakeRowStorage(n * sizeof(T), bytes));
        std::copy_n(data_, size_, p);
        if (data_) KeepRowStorage(data_, capacity_ * sizeof(T));
        data_ = p, capacity_ = bytes / sizeof(T);
    }
    void CopyFrom(const RowArray& o) {
        resize(o.size_);
        std::copy_n(o.data_, o.size_, data_);
    }
    T* data_ = nullptr;
    size_t size_ = 0, capacity_ = 0;
};

// The results of a row as two arrays, as the block evaluation makes them: a row
// where no point failed is its values alone, 8 bytes a point.
struct EvalRow {
    RowArray<double> values;    // ERROR_VALUE where a point failed
    RowArray<EvalError> kinds;  // read only when some point failed
    bool failed = false;        // some point failed: kinds holds one per value
    EvalError Kind(size_t i) const { return failed ? kinds[i] : 0; }
};
// EvaluateAt and EvaluateXYRow into such a row (kept between calls to reuse its arrays).
void EvaluateAtRow(const double* xs, int n, const CompiledExpr* tree, EvalRow& out);
void EvaluateXYRow(const double* xs, double y, int n, const CompiledExpr* tree, EvalRow& out);

// The same by walking the tree node by node at every point: the reference that
// the block evaluation behind the entries above reproduces bit for bit.
std::vector<EvalResult> EvaluateAtTree(const double* xs, int n, const CompiledExpr* tree);
EvalResult EvaluateXYTree(double x, double y, const CompiledExpr* tree);

struct EvalErrorText {
    std::wstring title;        // "%s error" with the kind's name
    std::wstring explanation;  // string-table text; empty for unknown kinds
};
EvalErrorText DescribeEvalError(EvalError kind);

// The message of the last error raised by a special-function routine during the
// most recent evaluation entry call of this thread ("Overflow in BesselKN"); empty
// when none.
const std::string& LastRaisedMessage();

// True when the entries above may evaluate `tree` on several threads at once: its
// block program runs without the walk, whose bindings of x and y are shared.
bool EvaluationIsReentrant(const CompiledExpr* tree);
// While one lives, this thread's evaluations leave the shared x and y cells alone
// (a worker of a parallel scan; the calling thread keeps binding them).
struct WorkerEvaluation {
    WorkerEvaluation();
    ~WorkerEvaluation();
    WorkerEvaluation(const WorkerEvaluation&) = delete;
    WorkerEvaluation& operator=(const WorkerEvaluation&) = delete;
};
