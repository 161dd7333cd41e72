/*
 * Gives unique_ptr deleters for the Cairo, Pango and GObject objects the PDF document makes, so
 * that each is released exactly once when its owner goes out of scope. It also converts
 * millimetres and Pango units into points.
 */
#ifndef PDFOWNERS_H
#define PDFOWNERS_H

#include <memory>

#include <cairo.h>
#include <pango/pangocairo.h>

// Owners for the C libraries' objects the PDF document uses, and the units it measures in.
namespace pdf_document {

// 72 points to the inch over 25.4 mm to the inch: 10 mm gives about 28.35 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

inline double ToPoints(double mm)
{
    return mm * kPointsPerMm;
}

// Pango measures in integers scaled by PANGO_SCALE; dividing by it gives the plain value as a
// double.
inline double FromPango(int units)
{
    return static_cast<double>(units) / PANGO_SCALE;
}

// Release is a template argument, so the deleter carries no state of its own.
template <typename T, void (*Release)(T*)>
struct Releaser
{
    void operator()(T* object) const { Release(object); }
};
// For GObject types, which are released by dropping a reference rather than by a type-specific
// free call.
struct ObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using ObjectPtr = std::unique_ptr<T, ObjectUnref>;
using SurfacePtr = std::unique_ptr<cairo_surface_t, Releaser<cairo_surface_t, cairo_surface_destroy>>;
using CairoPtr = std::unique_ptr<cairo_t, Releaser<cairo_t, cairo_destroy>>;
using FontDescriptionPtr =
    std::unique_ptr<PangoFontDescription, Releaser<PangoFontDescription, pango_font_description_free>>;
using AttrListPtr = std::unique_ptr<PangoAttrList, Releaser<PangoAttrList, pango_attr_list_unref>>;
using LayoutIterPtr = std::unique_ptr<PangoLayoutIter, Releaser<PangoLayoutIter, pango_layout_iter_free>>;

} // namespace pdf_document

#endif // PDFOWNERS_H
