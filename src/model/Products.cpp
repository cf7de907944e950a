/*
 * Gathers what forEachProduct visits into a vector, in the same order, for callers that want a
 * list rather than a callback.
 */
#include "model/Products.h"

namespace mixchart {

std::vector<SpurProduct> spurProducts(ProductSet set, float minOrder, float maxOrder,
                                      const std::optional<ProductBox>& box) {
    std::vector<SpurProduct> products;
    forEachProduct(set, minOrder, maxOrder, box, [&](SpurProduct product) { products.push_back(product); });
    return products;
}

}  // namespace mixchart
