#!/usr/bin/python3
# Loads a results page of kvscore in headless Chromium (through
# chromium-driver) from file://, acts on it as a user would and reports what
# the browser shows, one tab-separated line a fact; the browser test
# (page_test.cpp) judges the facts.
#
#   page_probe.py PAGE SCREENSHOT CELL_ID [--scripts-off]
#
# --scripts-off loads the page with its scripts disabled (the driver's own
# questions still run), as a reader who allows none would see it. The first
# screenshot (SCREENSHOT) is taken as the page opens, before any click, for
# the cells' colours; the second, SCREENSHOT with "-open" before its ".png",
# after the click on CELL_ID, with that cell's witness open in view.
#
# Lines:
#   rows  initial|by-name|by-total  NAME TOTAL ...   the matrix rows, in order (the
#                                                    summary's on a page of several tasks)
#   summary  NAME  TASK_POINTS...  TOTAL             each row of a contest's summary
#   witness-before  SHOWN                            CELL_ID's witness before a click
#   witness-after  SHOWN  TEXT                       after a click on its points
#   pictures  N                                      inline SVG pictures in the page
#   picture  FIGURE_ID  WIDTH  HEIGHT  SHAPES        each picture as laid out
#   cell  ID  KIND  X  Y  WIDTH  HEIGHT              each matrix cell, in screenshot pixels
#   opened  PATH  X  Y  WIDTH  HEIGHT  CX  CY        the second screenshot, where the opened
#                                                    witness is in it and the cell's corner
# Exit status 0 when the page was loaded and every action made; 3 when
# selenium or the driver is missing (the test is then skipped).
import os
import sys
import tempfile

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
except ImportError as e:
    print("selenium is missing for /usr/bin/python3 (python3-selenium): %s" % e, file=sys.stderr)
    sys.exit(3)

CHROMIUM = "/usr/bin/chromium"
DRIVER = "/usr/bin/chromedriver"


def main():
    page, screenshot, cell_id = sys.argv[1:4]
    scripts_off = sys.argv[4:5] == ["--scripts-off"]
    for path in (CHROMIUM, DRIVER):
        if not os.access(path, os.X_OK):
            print("%s is missing (chromium, chromium-driver)" % path, file=sys.stderr)
            sys.exit(3)
    profile = tempfile.mkdtemp(prefix="kv-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile,
                 "--window-size=1400,1000", "--force-device-scale-factor=1",
                 "--hide-scrollbars"):
        options.add_argument(flag)
    if scripts_off:
        options.add_experimental_option(
            "prefs", {"profile.managed_default_content_settings.javascript": 2})
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses to run as root without it
    driver = webdriver.Chrome(service=Service(executable_path=DRIVER), options=options)
    try:
        driver.get("file://" + os.path.abspath(page))

        # A page of several tasks sorts its summary; one of one task its matrix.
        several = len(driver.find_elements(By.ID, "summary-rows")) > 0
        body = "#summary-rows" if several else "#rows"
        buttons = "summary-sort-" if several else "sort-"

        def rows(label):
            line = ["rows", label]
            for row in driver.find_elements(By.CSS_SELECTOR, body + " > tr"):
                name = row.find_element(By.CSS_SELECTOR, "td.name").text
                total = row.find_element(By.CSS_SELECTOR, "td.total").text
                line += [name, total]
            print("\t".join(line))

        # The screenshot first, with nothing opened: the cells' colours.
        driver.save_screenshot(screenshot)
        for row in driver.find_elements(By.CSS_SELECTOR, "#summary-rows > tr"):
            print("\t".join(["summary", row.find_element(By.CSS_SELECTOR, "td.name").text] +
                            [td.text for td in row.find_elements(By.CSS_SELECTOR, "td.points")] +
                            [row.find_element(By.CSS_SELECTOR, "td.total").text]))
        for cell in driver.find_elements(By.CSS_SELECTOR, ".matrix td.c"):
            r = driver.execute_script(
                "var r=arguments[0].getBoundingClientRect();return [r.left,r.top,r.width,r.height];",
                cell)
            print("\t".join(["cell", cell.get_attribute("id"), cell.get_attribute("data-kind")] +
                            ["%.1f" % v for v in r]))

        rows("initial")
        cell = driver.find_element(By.ID, cell_id)
        why = cell.find_element(By.CSS_SELECTOR, ".why")
        print("witness-before\t%d" % why.is_displayed())
        driver.execute_script("arguments[0].scrollIntoView({block:'center'});", cell)
        cell.find_element(By.TAG_NAME, "summary").click()
        print("witness-after\t%d\t%s" % (why.is_displayed(), why.text.replace("\n", " ")))
        # The second screenshot: the witness opened, where the reader sees it
        # (the sections laid out as they came into view may have moved it).
        driver.execute_script("arguments[0].scrollIntoView({block:'center'});", cell)
        opened = screenshot[:-4] + "-open.png" if screenshot.endswith(".png") else screenshot + "-open"
        driver.save_screenshot(opened)
        box = "var r=arguments[0].getBoundingClientRect();return [r.left,r.top,r.width,r.height];"
        r = driver.execute_script(box, why) + driver.execute_script(box, cell)[:2]
        print("\t".join(["opened", opened] + ["%.1f" % v for v in r]))
        driver.execute_script("window.scrollTo(0,0);")

        driver.find_element(By.ID, buttons + "name").click()
        rows("by-name")
        driver.find_element(By.ID, buttons + "total").click()
        rows("by-total")

        figures = driver.find_elements(By.CSS_SELECTOR, "figure.picture")
        print("pictures\t%d" % len(driver.find_elements(By.CSS_SELECTOR, "figure.picture svg")))
        for f in figures:
            svg = f.find_element(By.TAG_NAME, "svg")
            size = svg.size
            shapes = len(svg.find_elements(By.CSS_SELECTOR, "polygon, circle, rect, path"))
            print("picture\t%s\t%d\t%d\t%d" % (f.get_attribute("id"), size["width"],
                                              size["height"], shapes))
    finally:
        driver.quit()


if __name__ == "__main__":
    main()
