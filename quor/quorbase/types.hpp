// The shared vocabulary of the library: growable arrays, small geometric records, fixed buffers,
// event and procedure types, and the enumerations of the suite.
//
//   TDouble2DArray m(3, TDoubleArray(4));   // rows may later differ in length
//   TRectDouble r(0, 0, 2, 1);
//   r.TopLeft.X = 5;                        // r.Left == 5: same storage
//   TTriState t = tsUndefined;              // ordinal 2
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "quor/host/bool_vector.hpp"
#include "quor/host/classes.hpp"
#include "quor/host/graphics_types.hpp"
#include "quor/host/strings.hpp"
#include "quor/host/variant.hpp"

namespace quor {

// ---- Growable arrays (0-based; nested arrays are arrays of arrays, rows may differ in length).

using TDoubleArray = std::vector<double>;
using TDouble2DArray = std::vector<TDoubleArray>;
using TDouble3DArray = std::vector<TDouble2DArray>;
using TDouble4DArray = std::vector<TDouble3DArray>;
using TSingleArray = std::vector<float>;
using TIntArray = std::vector<int32_t>;
using TInt2DArray = std::vector<TIntArray>;
using TInt3DArray = std::vector<TInt2DArray>;
using TInt4DArray = std::vector<TInt3DArray>;
using TBoolArray = BoolVector;  // real bools: spans and bool& work
using TBool2DArray = std::vector<TBoolArray>;
using TStrArray = std::vector<String>;
using TStr2DArray = std::vector<TStrArray>;
using TVariantArray = std::vector<Variant>;
using TBytes = std::vector<uint8_t>;

// ---- Records and fixed types.

struct TPointDouble {
  double X;
  double Y;
  friend constexpr bool operator==(const TPointDouble&, const TPointDouble&) = default;
};

using TPDblArray = std::vector<TPointDouble>;
using TPIntArray = std::vector<TPoint>;

// A rectangle of doubles whose corners `TopLeft` and `BottomRight` share storage with
// `Left`/`Top` and `Right`/`Bottom`: writing either name changes the other.
//
// The corners are the storage and the four sides are references bound to their members, so
// both spellings name the same object with well-defined behaviour (reading one struct of a
// union through another would not be). Copying copies the values and keeps every reference
// bound to the copy's own corners. The price: the sides stay writable through a const
// rectangle (do not write them there), and the type is not trivially copyable.
struct TRectDouble {
  TPointDouble TopLeft{0, 0};
  TPointDouble BottomRight{0, 0};
  double& Left = TopLeft.X;
  double& Top = TopLeft.Y;
  double& Right = BottomRight.X;
  double& Bottom = BottomRight.Y;

  constexpr TRectDouble() = default;
  constexpr TRectDouble(double ALeft, double ATop, double ARight, double ABottom)
      : TopLeft{ALeft, ATop}, BottomRight{ARight, ABottom} {}
  constexpr TRectDouble(TPointDouble ATopLeft, TPointDouble ABottomRight)
      : TopLeft(ATopLeft), BottomRight(ABottomRight) {}
  constexpr TRectDouble(const TRectDouble& other) : TopLeft(other.TopLeft), BottomRight(other.BottomRight) {}
  constexpr TRectDouble& operator=(const TRectDouble& other) {
    TopLeft = other.TopLeft;
    BottomRight = other.BottomRight;
    return *this;
  }
  friend constexpr bool operator==(const TRectDouble& a, const TRectDouble& b) {
    return a.TopLeft == b.TopLeft && a.BottomRight == b.BottomRight;
  }
};

struct TColoredPoint {
  double X;
  double Y;
  uint16_t Flag;
  TColor Color;
  friend constexpr bool operator==(const TColoredPoint&, const TColoredPoint&) = default;
};

// A cell address in a four-dimensional grid (letters as in `TDims`: dimX, dimY, dimL, dimT).
struct TCellPosition4D {
  int32_t X;
  int32_t Y;
  int32_t L;
  int32_t T;
  friend constexpr bool operator==(const TCellPosition4D&, const TCellPosition4D&) = default;
};

// A quadrilateral: four corner points.
using TQuad = std::array<TPoint, 4>;

using TBuf4096 = std::array<uint8_t, 4096>;
using TBuf16K = std::array<uint8_t, 16384>;

// The byte a `TDataBuffer*` points at when it views an arbitrary byte buffer: `p[i]` is byte i.
// Never allocated as such.
using TDataBuffer = uint8_t;

// ---- Events (tested for emptiness before each call) and procedure types.

// Told by a sort which exchange (`ExchgWhat`) it makes between `index1` and `index2` of the
// range `first..last`.
using TSortExchgEvent = std::function<void(TObject* Sender, uint8_t ExchgWhat, int32_t index1,
                                           int32_t index2, int32_t first, int32_t last)>;
// Lets the handler rewrite `OutText` before it is exported.
using TExportTextEvent = std::function<void(TObject* Sender, int32_t mode, int32_t index, String& OutText)>;
using TZoomPanEvent = std::function<void(TObject* Sender)>;
using TSelectRectEvent =
    std::function<void(TObject* Sender, int32_t Layer, double LoX, double LoY, double HiX, double HiY)>;
using TOnPercentDoneEvent = std::function<void(TObject* Sender, int32_t PercentDone)>;
// The handler sets `Abort` to true to request an abort.
using TOnCheckAbortEvent = std::function<void(TObject* Sender, bool& Abort)>;
using TOnRubberBandActionEvent = std::function<void(TObject* Sender, TPoint& APoint)>;

using FeedBackProcType = void (*)(double StateCnt);
using TFeedbackProc = void (*)(TObject* Sender, double StateCnt, double PercentDone);

// ---- Enumerations; ordinals start at 0 in the order given. Several exist only so that the
// suite's chart and math packages share one definition.

enum TShapeKind : uint8_t { skRectangle, skEllipse, skCircle, skRing };
enum TBkgFill : uint8_t { bfSimple, bfStretch, bfTile };
enum TBoundingBox : uint8_t { bbNone, bbFrame, bbFaces };
enum TColorScheme : uint8_t { csBWG, csSystem };
enum TDecPSep : uint8_t { dsSystem, dsDot, dsComma, dsBoth };
enum TFigType : uint8_t { ftNoFigs, ftNum, ftTime, ftDateTime, ftUserText };
enum TScaleType : uint8_t { sctXB, sctXT, sctYL, sctYR };
enum TVerticalAlignment : uint8_t { vaTop, vaCenter, vaBottom };
enum TYearLength : uint8_t { ylNone, ylYY, ylYYYY };
enum TDateOrder : uint8_t { doMMDDYY, doDDMMYY, doYYMMDD };
enum TDateForTime : uint8_t { dtNone, dtOnePerChart, dtOnePerDay, dtAllTicks };
enum TShadowStyle : uint8_t { ssFlying, ssBox };
enum TFrameStyle : uint8_t { fsNone, fsSimple, fsLowered, fsRaised, fsEmbossed, fsEngraved };
enum TDistMode : uint8_t { dmJaccard, dmManhattan, dmEuclid, dmEuclidSqr, dmDice, dmUserDef };
enum TTimeFormat : uint8_t { tfHHMMSS, tfHHhMM, tfAMPM };
enum TDirection : uint8_t { dirUpward, dirDownward, dirLeftward, dirRightward };
enum TOrientation : uint8_t { orVert, orHoriz };
enum TApplyColRow : uint8_t { apColumns, apRows };
enum TEdgeOp : uint8_t { eopMin, eopMax, eopSum, eopMean, eopStdDev };
enum TAxis : uint8_t { atXAxis, atYAxis, atZAxis };
enum TDims : uint8_t { dimX, dimY, dimL, dimT };
enum TTriState : uint8_t { tsFalse, tsTrue, tsUndefined };
enum TCrossHMode : uint8_t { chOff, chHoriz, chVert, chBoth, chCrossBox, chBox };
enum TTxtLblAttachMode : uint8_t { tlamNone, tlamXOnly, tlamYOnly, tlamBoth };
enum TTxtLblMode : uint8_t { tlOff, tlsimple, tlBox, tlUnderline, tlShadow };
enum TDegreeFormat : uint8_t { dfDeg, dfDegMin, dfDegMinSec, dfNumeric };
enum TCSVDelimiters : uint8_t { csvUnknown, csvBlank, csvSemicolon, csvComma, csvColon, csvTab };
enum TZoomPanMode : uint8_t { zpmPan, zpmColZoomLeft, zpmColZoomRight };
enum TLanguage : uint8_t { lgUnknown, lgEnglish, lgGerman, lgFrench, lgSpanish };
enum TRescaleMode : uint8_t {
  sctMeanCenter,
  sctStandardize,
  sctConstSum,
  sctConstSquaredSum,
  sctMaxAbs,
  sctRange,
  sctQNormalize,
  sctSquash,
  sctUndefined
};
enum TVarKind : uint8_t { rnum, dnum, snum, inum, lnum, Bool, strg };
enum TMouseBoxState : uint8_t { msNormal, msFirstCorner, msRectDraw, msFinished };
enum TMouseActMode : uint8_t {
  maNone,
  maPan,
  maPanHoriz,
  maPanVert,
  maPanGrid,
  maRubberBand,
  maZoom,
  maZoomWind,
  maZoomWindPos,
  maZoomDrag,
  maDragCrossH,
  maDragLabel,
  maRotate,
  maRotAndZoom,
  maRotXOnly,
  maRotZOnly,
  maSelectRect,
  maDrawMTrace,
  maZoomPanColors
};
enum TZoomState : uint8_t { zsNormal, zsDrawWin };

}  // namespace quor
