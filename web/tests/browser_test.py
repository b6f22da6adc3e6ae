#!/usr/bin/env python3
"""The web page in a real Chromium, driven through chromedriver as a person
would use it: keys typed one by one, texts pasted, buttons clicked, the
address reloaded, at a desktop's width and a phone's, in light and dark.

    browser_test.py --site DIR --native TOOL --table FILE [--screenshot PNG]
                    [--counts-screenshot PNG] [--power-screenshot PNG]

DIR is the built page (build/wasm/site), TOOL the native result-text tool
(kestrune_result_texts), which gives the expected result texts, and FILE the
end-to-end table whose field texts are typed; the screenshots are of the
page and of its test from counts and its power panel. The page is served from
127.0.0.1 on a free port. Any console error fails the test it happens in.
The budget's figures are measured and printed; only the size is asserted,
and a per-key update long enough to mean a frozen page.
"""
import argparse
import math
import os
import re
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

from tools.field_texts.field_text_table import read_table  # the table's own reader
from tools.reference.promises import read_promises  # the module's accuracy promises
from tools.reference.tables_reference import read_cases  # the reference table's reader
from web.serve import serve

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
# No network here: every background service that would try to reach one is off.
CHROMIUM_FLAGS = [
    "--headless",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
]
SIZE_BUDGET = 150 * 1000  # bytes, all files of the page together
WAIT = 10  # seconds at most for the page to answer
# The widths at which the page is checked: a desktop window and a phone.
WIDE, NARROW = 1024, 360
# The widths of the checks for new users: a desktop and a phone of today.
DESKTOP, PHONE = 1280, 390
# Longer than this, an update is taken for a frozen page. The per-key
# budget itself (2 ms) is measured and printed, not asserted.
HANG = 1.0  # seconds
SWEEP_TEXTS = {  # typed key by key; each prefix is an input of its own too
    "value": ["1e-300", "7", "1e33", "1.8e308"],
    "df": ["1e-300", "0.5", "1e15", "1e33", "1.7e308"],
    "crit-prob": ["1e-300", "0.5"],
    "crit-df": ["1e-300", "1e15", "1e33", "1.7e308"],
}

ARGS = None
page = None  # the module's Chromium, server and figures; see setUpModule

# Records, from the test's side, how long the page's input handlers take: a
# listener that captures each input event before the field's own listeners
# run, and one that sees it bubble up after them.
# It also keeps what the exact and critical panels showed after each update.
RECORD_UPDATES = """
    window.testUpdates = [];
    window.testShown = [];
    window.addEventListener('input', () => { window.testBegan = performance.now(); }, true);
    window.addEventListener('input', () => {
      window.testUpdates.push(performance.now() - window.testBegan);
      window.testShown.push(['exact', 'exact-lower', 'crit-value']
          .map((id) => document.getElementById(id).value).join(' | '));
    });"""


def start_chromium(profile, extra_flags=()):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in CHROMIUM_FLAGS + [f"--user-data-dir={profile}", *extra_flags]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)


class Page:
    def __init__(self):
        self.profiles = tempfile.mkdtemp(prefix="kestrune-chromium-")
        self.server = serve(ARGS.site)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        self.driver = self.new_chromium("main")
        self.figures = []

    def new_chromium(self, name, extra_flags=()):
        return start_chromium(os.path.join(self.profiles, name), extra_flags)

    def close(self):
        self.driver.quit()
        self.server.shutdown()
        self.server.server_close()
        shutil.rmtree(self.profiles, ignore_errors=True)


def setUpModule():
    global page
    page = Page()


def tearDownModule():
    if ARGS.screenshot:
        page.driver.execute_cdp_cmd(
            "Emulation.setDeviceMetricsOverride",
            {"width": 880, "height": 760, "deviceScaleFactor": 1, "mobile": False},
        )
        page.driver.execute_cdp_cmd(
            "Emulation.setEmulatedMedia",
            {"features": [{"name": "prefers-color-scheme", "value": "light"}]},
        )
        open_page(page.driver, "?value=7.5&df=3")
        page.driver.save_screenshot(ARGS.screenshot)
    if ARGS.power_screenshot:
        # The panel lies below the window's first screen: a window as tall as the page.
        height = page.driver.execute_script("return document.documentElement.scrollHeight")
        page.driver.execute_cdp_cmd(
            "Emulation.setDeviceMetricsOverride",
            {"width": 880, "height": height, "deviceScaleFactor": 1, "mobile": False},
        )
        page.driver.find_element(By.ID, "power-panel").screenshot(ARGS.power_screenshot)
    if ARGS.counts_screenshot:
        page.driver.execute_cdp_cmd(
            "Emulation.setDeviceMetricsOverride",
            {"width": 880, "height": 1600, "deviceScaleFactor": 1, "mobile": False},
        )
        page.driver.execute_cdp_cmd(
            "Emulation.setEmulatedMedia",
            {"features": [{"name": "prefers-color-scheme", "value": "light"}]},
        )
        open_page(page.driver, "?" + urllib.parse.urlencode({"counts": COUNTS_SCREENSHOT}))
        page.driver.find_element(By.ID, "counts-panel").screenshot(ARGS.counts_screenshot)
    page.close()
    print("\nBudget figures (Chromium, this machine):")
    for figure in page.figures:
        print(f"  {figure}")


def open_page(driver, query=""):
    driver.get(page.url + query)
    wait_for_module(driver)


def wait_for_module(driver):
    # The buttons are enabled once the module has started and shown a result.
    WebDriverWait(driver, WAIT).until(lambda d: d.find_element(By.ID, "help").is_enabled())


def console_errors(driver):
    """The console's errors since the last call."""
    return [entry for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]


def native_results(pairs):
    """The result texts of the native build's rule for (value, d.f.) texts."""
    lines = "".join(f"{value}\n{df}\n" for value, df in pairs)
    out = subprocess.run([ARGS.native], input=lines, capture_output=True, text=True, check=True)
    return out.stdout.split("\n")[: len(pairs)]


def contrast(first, second):
    """The contrast ratio of two "rgb(r, g, b)" colours, by the relative
    luminance of sRGB (WCAG 2)."""

    def luminance(color):
        channels = [int(c) / 255 for c in re.findall(r"\d+", color)[:3]]
        linear = [c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in channels]
        return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]

    lighter, darker = sorted([luminance(first), luminance(second)], reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def typed_states(start, entries):
    """Key-by-key typing of (field id, text) entries, each over the field's
    previous text: the steps (field id, key, or None for select-all and
    delete) and the texts of all fields after each step."""
    texts = dict(start)
    steps, states = [], []
    for element_id, typed in entries:
        if texts[element_id] == typed:
            continue
        if texts[element_id]:
            texts[element_id] = ""
            steps.append((element_id, None))
            states.append(dict(texts))
        for key in typed:
            texts[element_id] += key
            steps.append((element_id, key))
            states.append(dict(texts))
    return steps, states


class PageTest(unittest.TestCase):
    WIDTH = WIDE
    SCHEME = "light"

    def setUp(self):
        self.driver = page.driver
        self.driver.execute_cdp_cmd(
            "Emulation.setDeviceMetricsOverride",
            {
                "width": self.WIDTH,
                "height": 800,
                "deviceScaleFactor": 1,
                "mobile": self.WIDTH < WIDE,
            },
        )
        self.driver.execute_cdp_cmd(
            "Emulation.setEmulatedMedia",
            {"features": [{"name": "prefers-color-scheme", "value": self.SCHEME}]},
        )
        open_page(self.driver)

    def tearDown(self):
        self.assertEqual(console_errors(self.driver), [])

    def field(self, element_id):
        return self.driver.find_element(By.ID, element_id)

    def text(self, element_id):
        return self.driver.execute_script(
            f"""
            const e = document.getElementById('{element_id}');
            return e.matches('input, output, textarea') ? e.value : e.textContent;"""
        )

    def data_value(self, element_id):
        return self.field(element_id).get_attribute("data-value")

    def press(self, field, key):
        """One key, or select-all and delete for None."""
        if key is None:
            field.send_keys(Keys.CONTROL, "a")
            field.send_keys(Keys.BACKSPACE)
        else:
            field.send_keys(key)

    def live_regions(self):
        """(role, name) of each region that Chromium announces, by its own
        accessibility tree."""
        tree = self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})
        live = []
        for node in tree["nodes"]:
            properties = {p["name"]: p["value"].get("value") for p in node.get("properties", [])}
            if properties.get("live", "off") != "off":
                live.append((node["role"]["value"], node.get("name", {}).get("value")))
        return live

    def sideways_overflow(self):
        """How many pixels the page scrolls sideways."""
        return self.driver.execute_script(
            "return document.documentElement.scrollWidth - document.documentElement.clientWidth"
        )

    def retype(self, element_id, text):
        """Selects the field's text and deletes it, then types text key by key."""
        field = self.field(element_id)
        self.press(field, None)
        for key in text:
            field.send_keys(key)

    def paste(self, **texts):
        """Replaces the fields' texts at once, as a paste does (field ids with
        '_' for '-'), each with its input event."""
        for element_id, text in texts.items():
            self.driver.execute_script(
                """
                const [field, text] = arguments;
                field.value = text;
                field.dispatchEvent(new Event('input', {bubbles: true}));""",
                self.field(element_id.replace("_", "-")),
                text,
            )

    def type_and_time(self, steps, states, fields):
        """Types the steps key by key, checking after each that the fields
        and prob hold the texts expected; returns each update's duration in
        ms, measured from the test's side."""
        self.driver.execute_script(RECORD_UPDATES)
        expected = native_results([(state["value"], state["df"]) for state in states])
        ids = [*fields, "prob"]
        for (element_id, key), state, result in zip(steps, states, expected):
            self.press(self.field(element_id), key)
            shown = self.driver.execute_script(
                "return arguments[0].map((id) => document.getElementById(id).value)", ids
            )
            self.assertEqual(
                shown, [*(state[f] for f in fields), result], f"after key {key!r} in {element_id}"
            )
        return self.driver.execute_script("return window.testUpdates")


class Calculator(PageTest):
    def test_each_keystroke_shows_the_native_result(self):
        """Each table row is typed over the previous one, one key at a time."""
        entries = [
            entry
            for _, value, df, _ in read_table(ARGS.table)
            for entry in (("value", value), ("df", df))
        ]
        steps, states = typed_states({"value": "3.84146", "df": "1"}, entries)
        durations = self.type_and_time(steps, states, ["value", "df"])
        self.assertEqual(len(durations), len(steps), "one update for each keystroke")
        page.figures.append(
            f"update per keystroke (the input handlers, layout and paint not included): "
            f"{summary(durations)} over {len(durations)} keystrokes (budget 2 ms)"
        )

    def test_invalid_pairs_show_stars_and_raising_pairs_the_tail(self):
        cases = [
            ("0", "1", "*****"),
            ("abc", "1", "*****"),
            ("3.84146", "0.99", "*****"),
            ("3.84146", "", "*****"),
            # The classic series and continued fraction raise here; the rule
            # falls back to the full-precision tail (mpmath: Q(500, 500) and
            # Q(50000, 50001)).
            ("1000", "1000", "0.494053"),
            ("100002", "100000", "0.497621"),
        ]
        for value, df, result in cases:
            self.retype("value", value)
            self.retype("df", df)
            self.assertEqual(self.text("prob"), result, f"value {value!r}, d.f. {df!r}")
        self.assertEqual(self.data_value("prob"), "0.497621")

    def test_address_keeps_the_inputs(self):
        open_page(self.driver, "?value=7.5&df=3")
        self.assertEqual(
            [self.text("value"), self.text("df"), self.text("prob")],
            ["7.5", "3", *native_results([("7.5", "3")])],
        )

        self.retype("value", "3,5 x")
        self.retype("df", "2")
        self.retype("alpha", "0.01")
        self.retype("crit-prob", "0.1")
        self.retype("crit-df", "4")
        WebDriverWait(self.driver, WAIT).until(lambda d: "crit-df=4" in d.current_url)
        address = self.driver.current_url
        open_page(self.driver, "?value=1&df=1")
        self.driver.get(address)
        WebDriverWait(self.driver, WAIT).until(lambda d: self.text("value") == "3,5 x")
        self.assertEqual(
            [self.text(f) for f in ["df", "prob", "alpha", "crit-prob", "crit-df"]],
            ["2", *native_results([("3,5 x", "2")]), "0.01", "0.1", "4"],
        )


class Notes(PageTest):
    # (field, text, note): how each field says it was read. Blank texts and
    # plain numbers have no note.
    CASES = [
        ("value", "3,84", "read as 3: use a point for decimals"),
        ("value", "1,000", "read as 1"),
        ("value", "12,345.6", "read as 12"),
        ("value", "3.84abc", "read as 3.84"),
        ("value", "3.84", ""),
        ("value", "  5 ", ""),
        ("value", "", ""),
        ("value", "abc", "read as 0"),
        ("value", "1e", "read as 1"),
        ("value", "1e-400", "read as 0: below the smallest double"),
        ("value", " " * 80 + "5", "read as 0: only the first 80 characters count"),
        ("value", "9" * 81, "read as 1e80: only the first 80 characters count"),
        ("df", "2,5", "read as 2: use a point for decimals"),
        ("df", "3 d.f.", "read as 3"),
        ("alpha", "0,01", "read as 0: use a point for decimals"),
        ("crit-prob", "0,05", "read as 0: use a point for decimals"),
        ("crit-df", "4x", "read as 4"),
        ("power-w", "0,3", "read as 0: use a point for decimals"),
        ("power-n", "88 subjects", "read as 88"),
    ]

    def test_each_field_says_how_it_was_read(self):
        for element_id, text, note in self.CASES:
            self.paste(**{element_id: text})
            self.assertEqual(self.text(f"{element_id}-note"), note, f"{element_id} {text!r}")
            self.assertEqual(self.field(f"{element_id}-note").is_displayed(), note != "")


class Reasons(PageTest):
    # (value, d.f., exact-tail text, fields in fault): where prob shows
    # "*****", the exact panel says why, and the fields in fault say so too.
    CASES = [
        ("", "3", "No probability: the value field is empty.", {"value"}),
        ("-1", "3", "No probability: the value must be above 0.", {"value"}),
        ("1e-400", "3", "No probability: the value must be above 0.", {"value"}),
        ("abc", "3", "No probability: the value is not a number.", {"value"}),
        ("nan", "3", "No probability: the value is not a number.", {"value"}),
        ("1e400", "3", "No probability: the value is too large for a double.", {"value"}),
        ("inf", "3", "No probability: the value must be finite.", {"value"}),
        ("7.5", "0", "No probability: the d.f. must be at least 1.", {"df"}),
        ("7.5", "", "No probability: the d.f. field is empty.", {"df"}),
        ("7.5", "nan", "No probability: the d.f. is not a number.", {"df"}),
        (
            "0",
            "1e400",
            "No probability: the value must be above 0; the d.f. is too large for a double.",
            {"value", "df"},
        ),
    ]

    def faulty_fields(self):
        """The calculator's fields marked in fault (the critical d.f. follows
        the calculator's, and may be in fault too)."""
        return set(
            self.driver.execute_script(
                "return [...document.querySelectorAll('[aria-invalid=\"true\"]')].map((e) => e.id)"
            )
        ) - {"crit-df"}

    def test_reasons_take_the_place_of_the_tail(self):
        for value, df, reason, faulty in self.CASES:
            case = f"value {value!r}, d.f. {df!r}"
            self.paste(value=value, df=df)
            self.assertEqual(self.text("prob"), "*****", case)
            self.assertEqual(self.text("exact"), reason, case)
            self.assertIsNone(self.data_value("exact"), case)
            self.assertEqual(
                [self.text("exact-lower"), self.text("apa"), self.text("verdict")],
                ["—", "—", ""],
                case,
            )
            self.assertEqual(self.driver.find_elements(By.ID, "tail"), [], case)
            self.assertEqual(self.faulty_fields(), faulty, case)

        self.paste(value="7.5", df="3")
        self.assertEqual(self.faulty_fields(), set())

    def test_a_df_between_0_and_1_has_a_tail_but_no_desktop_result(self):
        self.paste(value="7.5", df="0.5")
        self.assertEqual(self.text("prob"), "*****")
        self.assertEqual(self.text("exact"), "0.00206283")  # mpmath: Q(0.25, 3.75)
        self.assertIn("desktop rule needs d.f. ≥ 1", self.text("exact-remark"))
        self.assertTrue(self.field("exact-remark").is_displayed())
        self.assertEqual(self.faulty_fields(), {"df"})
        self.assertNotEqual(self.driver.find_elements(By.ID, "tail"), [])

    def test_the_critical_value_is_never_infinite(self):
        # (probability, d.f., critical value or reason); values from mpmath's
        # upper quantiles, to nine significant digits.
        cases = [
            ("0.05", "1", "3.84145882"),
            ("0.01", "10", "23.2092512"),
            ("1e-10", "3", "49.5421559"),
            ("0,05", "1", "No value: 0,05: use a point for decimals."),
            ("abc", "1", "No value: the probability is not a number."),
            ("", "1", "No value: the probability field is empty."),
            ("1.5", "3", "No value: the probability must be above 0 and at most 1."),
            ("-0.1", "3", "No value: the probability must be above 0 and at most 1."),
            ("0.05", "0", "No value: the d.f. must be above 0."),
            ("0.05", "", "No value: the d.f. field is empty."),
            ("4e-324", "1.7e308", "1.7e308"),
        ]
        for prob, df, shown in cases:
            case = f"prob {prob!r}, d.f. {df!r}"
            self.paste(crit_prob=prob, crit_df=df)
            self.assertEqual(self.text("crit-value"), shown, case)
            self.assertEqual(
                self.data_value("crit-value") is None, shown.startswith("No value"), case
            )


class ReasonsAtPhoneWidth(Reasons):
    WIDTH = NARROW


class Students(PageTest):
    # (value, d.f., p, its data-value, P(X <= x), −log10 p and the zeros
    # after p's decimal point or None, APA line, significant at 0.05). From
    # mpmath: p and the lower tail to six significant digits, and p to eight,
    # where data-value holds more digits than the text; a tail beyond the
    # doubles to 17.
    CASES = [
        ("7.5", "3", "0.0575585", 0.057558452, "0.942442", None, "χ²(3) = 7.50, p = .058", False),
        ("3.84", "1", "0.0500435", 0.050043521, "0.949956", None, "χ²(1) = 3.84, p = .050", False),
        (
            "50",
            "1",
            "1.53746e-12",
            1.5374598e-12,
            "1.00000",
            ("11.81", 11),
            "χ²(1) = 50.00, p < .001",
            True,
        ),
        (
            "5000",
            "1",
            "2.07092e-1088",
            "2.0709207788416560e-1088",
            "1.00000",
            ("1087.68", 1087),
            "χ²(1) = 5000.00, p < .001",
            True,
        ),
        ("0.001", "3", "0.999992", 0.99999159, "8.40792e-6", None, "χ²(3) = 0.00, p > .999", False),
        ("1", "2000", "1.00000", 1.0, "1.40744e-2869", None, "χ²(2000) = 1.00, p > .999", False),
        # Values whose half is subnormal and rounds: 2^-1074 halves to 0,
        # 3·2^-1074 to 2·2^-1074, yet the lower tails are P(0.25, 2^-1075)
        # and P(0.995, 1.5·2^-1074).
        ("5e-324", "0.5", "1.00000", 1.0, "1.38314e-81", None, "χ²(0.5) = 0.00, p > .999", False),
        (
            "1.5e-323",
            "1.99",
            "1.00000",
            1.0,
            "3.06507e-322",
            None,
            "χ²(1.99) = 0.00, p > .999",
            False,
        ),
    ]

    def test_p_value_lower_tail_apa_line_and_verdict(self):
        for value, df, p, held, lower, log, apa, significant in self.CASES:
            case = f"value {value}, d.f. {df}"
            self.paste(value=value, df=df)
            self.assertEqual(
                [self.text("exact"), self.text("exact-lower"), self.text("apa")],
                [p, lower, apa],
                case,
            )
            if isinstance(held, str):  # 17 digits from ln p, whose last place bounds them
                got, want = (
                    re.fullmatch(r"(\d\.\d+)e(-\d+)", t).groups()
                    for t in [self.data_value("exact"), held]
                )
                self.assertEqual(got[1], want[1], case)
                self.assertAlmostEqual(float(got[0]) / float(want[0]), 1, delta=1e-12, msg=case)
            else:
                self.assertAlmostEqual(
                    float(self.data_value("exact")) / held, 1, delta=1e-7, msg=case
                )
            self.assertEqual(self.field("exact-log-line").is_displayed(), log is not None, case)
            if log:
                minus_log10, zeros = log
                self.assertEqual(self.text("exact-log"), minus_log10, case)
                self.assertIn(
                    f"{zeros} zeros follow the decimal point", self.text("exact-log-line"), case
                )
            verdict = self.text("verdict")
            self.assertTrue(
                verdict.startswith(
                    "Significant at α = 0.05" if significant else "Not significant at α = 0.05"
                ),
                case,
            )

    def test_the_verdict_follows_alpha(self):
        self.paste(value="7.5", df="3")  # p = 0.0576
        for alpha, verdict in [
            ("0.1", "Significant at α = 0.1"),
            ("0.05", "Not significant at α = 0.05"),
            ("1.5", "No verdict: α must lie between 0 and 1."),
            ("", "No verdict: the α field is empty."),
        ]:
            self.paste(alpha=alpha)
            self.assertTrue(self.text("verdict").startswith(verdict), f"α {alpha!r}")
            self.assertEqual(
                self.field("alpha").get_attribute("aria-invalid") == "true",
                verdict.startswith("No verdict"),
                f"α {alpha!r}",
            )

    def test_the_copy_button_copies_the_apa_line(self):
        self.driver.execute_cdp_cmd(
            "Browser.grantPermissions",
            {
                "origin": page.url.rstrip("/"),
                "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"],
            },
        )
        self.paste(value="7.5", df="3")
        self.field("copy-apa").click()
        WebDriverWait(self.driver, WAIT).until(lambda d: self.text("copy-apa") == "Copied")
        copied = self.driver.execute_async_script(
            "navigator.clipboard.readText().then(arguments[0], (e) => arguments[0](String(e)))"
        )
        self.assertEqual(copied, "χ²(3) = 7.50, p = .058")

    def test_the_critical_df_follows_the_calculator_until_edited(self):
        self.retype("df", "5")
        self.assertEqual(self.text("crit-df"), "5")
        self.assertEqual(self.text("crit-value"), "11.0704977")  # mpmath: the 0.05 quantile
        self.retype("crit-df", "2")
        self.retype("df", "7")
        self.assertEqual(self.text("crit-df"), "2")

        # Only an edited critical d.f. goes into the address, and it stays.
        WebDriverWait(self.driver, WAIT).until(lambda d: "crit-df=2" in d.current_url)
        self.driver.refresh()
        wait_for_module(self.driver)
        self.retype("df", "9")
        self.assertEqual(self.text("crit-df"), "2")
        open_page(self.driver, "?value=1&df=6")
        self.assertEqual(self.text("crit-df"), "6")


class StudentsAtPhoneWidth(Students):
    WIDTH = NARROW


class Plot(PageTest):
    def ticks(self):
        """The x ticks' labels, their data-value, centre and box, and the
        plot's box and axis title."""
        return self.driver.execute_script(
            """
            const plot = document.getElementById('plot');
            const box = (e) => { const r = e.getBoundingClientRect();
                                 return [r.left, r.right, r.top, r.bottom]; };
            return [[...plot.querySelectorAll('.x-tick')].map((t) => [
                        t.textContent, Number(t.dataset.value),
                        (box(t)[0] + box(t)[1]) / 2, box(t)]),
                    box(plot), plot.querySelector('.x-title')?.textContent ?? null,
                    plot.querySelector('.plot-note')?.textContent ?? null];"""
        )

    def test_shaded_tail_starts_at_the_value(self):
        for value, df in [("7.5", "3"), ("0.5", "10"), ("150", "100"), ("30", "2")]:
            self.retype("value", value)
            self.retype("df", df)
            ticks, _, _, _ = self.ticks()
            (_, t0, x0, _), (_, t1, x1, _) = ticks[0], ticks[-1]
            units_per_pixel = (t1 - t0) / (x1 - x0)
            tail = self.driver.find_element(By.ID, "tail")
            starts_at = t0 + (tail.rect["x"] - x0) * units_per_pixel
            self.assertAlmostEqual(
                starts_at,
                float(value),
                delta=1.5 * units_per_pixel,
                msg=f"value {value}, d.f. {df}",
            )

    def test_a_value_beyond_the_distribution_is_pointed_at(self):
        self.paste(value="5000")
        self.assertEqual(self.driver.find_elements(By.ID, "tail"), [])
        self.assertIn("right", self.text("beyond"))
        self.paste(value="1", df="1e6")
        self.assertIn("left", self.text("beyond"))

    def test_four_readable_ticks_at_every_df_up_to_1e15(self):
        for df in [
            "1e-5",
            "0.01",
            "0.5",
            "1",
            "3",
            "30",
            "1000",
            "12345",
            "1e5",
            "1e6",
            "3.3e7",
            "123456789",
            "1e9",
            "1e12",
            "1e15",
        ]:
            self.paste(value=df, df=df)
            ticks, (left, right, _, _), title, _ = self.ticks()
            self.assertGreaterEqual(len(ticks), 4, f"d.f. {df}: {ticks}")
            base = 0
            if title != "value":
                base = float(re.fullmatch(r"value − (\S+)", title).group(1))
            (_, t0, x0, _), (_, t1, x1, _) = ticks[0], ticks[-1]
            for i, (label, t, x, (l, r, top, bottom)) in enumerate(ticks):
                case = f"d.f. {df}, tick {label!r}"
                # The label says the value that the tick stands at.
                self.assertAlmostEqual(
                    base + float(label.replace("−", "-")), t, delta=1e-9 * abs(t) + 1e-300, msg=case
                )
                self.assertAlmostEqual(
                    x, x0 + (t - t0) / (t1 - t0) * (x1 - x0), delta=0.5, msg=case
                )
                self.assertGreaterEqual(bottom - top, 9, f"{case}: too small to read")
                self.assertTrue(left <= l and r <= right, f"{case}: outside the plot")
                if i > 0:
                    self.assertLess(ticks[i - 1][3][1], l, f"{case}: overlaps the one before")

    def test_beyond_what_doubles_can_draw_a_note_replaces_the_plot(self):
        for df in ["1e-300", "1e33", "1.7e308"]:
            self.paste(df=df)
            ticks, _, _, note = self.ticks()
            self.assertEqual(ticks, [], f"d.f. {df}")
            self.assertTrue(note.startswith("No plot"), f"d.f. {df}: {note}")


class PlotAtPhoneWidth(Plot):
    WIDTH = NARROW


class Power(PageTest):
    FIELDS = ["power-w", "power-df", "power-alpha", "power-n", "power-target"]
    # (w, d.f., α, N, target power; power at N as shown and to 20 digits, N
    # needed, the real N as shown). From tools/reference/noncentral_reference.py
    # (mpmath, its mixture and quadrature routes agreeing): power() and
    # sample_size(). The first is the published reference point.
    CASES = [
        ("0.3", "1", "0.05", "88", "0.80", "0.803527", "0.80352748445611753567", "88", "87.2096"),
        ("0.1", "1", "0.05", "100", "0.80", "0.170075", "0.17007504575308747822", "785", "784.886"),
        ("0.5", "1", "0.05", "20", "0.80", "0.608779", "0.60877948464545667454", "32", "31.3954"),
        ("0.3", "4", "0.01", "150", "0.95", "0.672052", "0.67205170453810956208", "271", "270.323"),
        ("0.5", "10", "1e-8", "200", "0.99", "0.537029", "0.5370291133712267175", "353", "352.43"),
        (
            "0.2",
            "3",
            "0.1",
            "1000",
            "0.999",
            "0.999977",
            "0.99997650239062220058",
            "708",
            "707.202",
        ),
        ("0.3", "1", "0.05", "0", "0.80", "0.0500000", "0.05", "88", "87.2096"),
        # Targets 1e-14 below and above the power at N = 100 (0.85083876832705606633):
        # the real N lies 3e-12 from 100 on either side.
        (
            "0.3",
            "1",
            "0.05",
            "100",
            "0.8508387683270461",
            "0.850839",
            "0.85083876832705606633",
            "100",
            "100",
        ),
        (
            "0.3",
            "1",
            "0.05",
            "100",
            "0.8508387683270661",
            "0.850839",
            "0.85083876832705606633",
            "101",
            "100",
        ),
    ]
    # The module's promise for the power (measured: within 3.3e-16 of the reference).
    POWER_TOLERANCE = read_promises()["noncentral", "power", "all"]["bound"]

    def show(self, w, df, alpha, n, target):
        self.paste(power_w=w, power_df=df, power_alpha=alpha, power_n=n, power_target=target)

    def curve(self):
        """The curve's points, the marks and the ticks, in N and power by the
        ticks' own positions (the power ticks are 0 to 1)."""
        return self.driver.execute_script(
            """
            const svg = document.getElementById('power-plot');
            const ticks = (kind, axis) => [...svg.querySelectorAll(`.${kind}-tick`)]
                .map((t) => [Number(t.dataset.value), Number(t.getAttribute(axis))]);
            const line = (id) => {
              const e = document.getElementById(id);
              return e && ['x1', 'y1', 'x2', 'y2'].map((a) => Number(e.getAttribute(a)));
            };
            const dot = document.getElementById('power-n-mark');
            const path = document.getElementById('power-curve');
            return {x: ticks('x', 'x'), y: ticks('y', 'y'),
                    points: path && path.getAttribute('d').slice(1).split(' L')
                      .map((p) => p.split(',').map(Number)),
                    target: line('power-target-mark'), needed: line('power-n-needed-mark'),
                    dot: dot && [Number(dot.getAttribute('cx')), Number(dot.getAttribute('cy'))],
                    note: svg.querySelector('.plot-note')?.textContent ?? null};"""
        )

    def test_power_and_the_n_needed_match_the_reference(self):
        for w, df, alpha, n, target, shown, held, needed, real in self.CASES:
            case = f"w {w}, d.f. {df}, α {alpha}, N {n}, target {target}"
            self.show(w, df, alpha, n, target)
            self.assertEqual(
                [self.text("power-result"), self.text("power-n-needed")], [shown, needed], case
            )
            self.assertAlmostEqual(
                float(self.data_value("power-result")) / float(held),
                1,
                delta=self.POWER_TOLERANCE,
                msg=case,
            )
            self.assertEqual(self.data_value("power-n-needed"), needed, case)
            self.assertEqual(
                self.text("power-words"),
                f"The power reaches the target at " f"N = {real}, so {needed} subjects.",
                case,
            )

    def test_invalid_inputs_give_reasons_and_mark_the_field(self):
        # (field, text, power at N = 100, N needed): the other fields at the
        # reference point. N does not enter the N needed, nor the target the power.
        cases = [
            (
                "power-w",
                "",
                "No power: the effect size w field is empty.",
                "No N: the effect size w field is empty.",
            ),
            (
                "power-w",
                "-0.1",
                "No power: the effect size w must be at least 0.",
                "No N: the effect size w must be at least 0.",
            ),
            (
                "power-w",
                "1e400",
                "No power: the effect size w is too large for a double.",
                "No N: the effect size w is too large for a double.",
            ),
            (
                "power-df",
                "0",
                "No power: the d.f. must be above 0.",
                "No N: the d.f. must be above 0.",
            ),
            (
                "power-alpha",
                "1",
                "No power: α must lie between 0 and 1.",
                "No N: α must lie between 0 and 1.",
            ),
            ("power-n", "-5", "No power: the sample size must be at least 0.", "88"),
            ("power-n", "abc", "No power: the sample size is not a number.", "88"),
            ("power-target", "1", "0.850839", "No N: the target power must lie between 0 and 1."),
            ("power-target", "inf", "0.850839", "No N: the target power must be finite."),
        ]
        for element_id, text, result, needed in cases:
            case = f"{element_id} {text!r}"
            self.paste(**{element_id.replace("-", "_"): text})
            self.assertEqual(
                [self.text("power-result"), self.text("power-n-needed")], [result, needed], case
            )
            for output, shown in [("power-result", result), ("power-n-needed", needed)]:
                self.assertEqual(self.data_value(output) is None, shown.startswith("No "), case)
            invalid = [
                f for f in self.FIELDS if self.field(f).get_attribute("aria-invalid") == "true"
            ]
            self.assertEqual(invalid, [element_id], case)
            curve = self.curve()
            self.assertEqual(curve["note"] is not None, element_id in self.FIELDS[:3], case)
            self.driver.execute_script(
                "arguments[0].value = arguments[0].defaultValue;"
                "arguments[0].dispatchEvent(new Event('input'))",
                self.field(element_id),
            )
        self.assertEqual(self.text("power-n-needed"), "88")

    def test_where_no_whole_n_exists_it_says_why(self):
        # (w, target, N needed, words); power at N = 100 for w = 0 is α itself.
        for w, target, needed, words in [
            ("0", "0.80", "No N: with w = 0 the power stays at α.", ""),
            ("1e-160", "0.80", "No N: it lies beyond the largest double.", ""),
            (
                "0.3",
                "0.04",
                "0",
                "Without subjects the power is α, which already reaches " "the target.",
            ),
        ]:
            case = f"w {w}, target {target}"
            self.paste(power_w=w, power_target=target)
            self.assertEqual(
                [self.text("power-n-needed"), self.text("power-words")], [needed, words], case
            )
            self.assertEqual(self.curve()["note"], None, case)
        self.paste(power_w="0")
        self.assertEqual(self.text("power-result"), "0.0500000")

    def test_the_curve_crosses_the_target_at_the_n_needed(self):
        for w, df, alpha, n, target, _, _, _, real in self.CASES:
            case = f"w {w}, d.f. {df}, α {alpha}, N {n}, target {target}"
            self.show(w, df, alpha, n, target)
            c = self.curve()
            # Positions to N and power by the first and last tick of each axis.
            (n0, x0), (n1, x1) = c["x"][0], c["x"][-1]
            (p0, y0), (p1, y1) = c["y"][0], c["y"][-1]

            def to_n(x):
                return n0 + (x - x0) * (n1 - n0) / (x1 - x0)

            def to_p(y):  # labels sit 4 below
                return p0 + (y - y0 + 4) * (p1 - p0) / (y1 - y0)

            self.assertEqual([p0, p1], [0, 1], case)
            n_per_px = (n1 - n0) / (x1 - x0)
            # The target line is level at the target; the N needed's line stands at it.
            self.assertAlmostEqual(c["target"][1], c["target"][3], msg=case)
            self.assertAlmostEqual(to_p(c["target"][1]), float(target), delta=0.005, msg=case)
            needed = float(self.text("power-n-needed"))
            self.assertAlmostEqual(to_n(c["needed"][0]), needed, delta=n_per_px, msg=case)
            # Where the curve crosses the target's level, N is the real N needed.
            points = c["points"]
            crossing = next(i for i in range(1, len(points)) if points[i][1] <= c["target"][1])
            (xa, ya), (xb, yb) = points[crossing - 1], points[crossing]
            x = xa + (xb - xa) * (c["target"][1] - ya) / (yb - ya)
            self.assertAlmostEqual(to_n(x), float(real), delta=0.01 * (n1 - n0), msg=case)
            # The dot sits on the curve at N, at the power shown.
            self.assertAlmostEqual(to_n(c["dot"][0]), float(n), delta=n_per_px, msg=case)
            self.assertAlmostEqual(
                to_p(c["dot"][1]), float(self.data_value("power-result")), delta=0.005, msg=case
            )

    def test_the_address_keeps_the_changed_inputs_key_by_key(self):
        self.retype("power-w", "0.5")
        self.retype("power-target", "0.9")
        self.assertEqual(self.text("power-n-needed"), "43")  # mpmath: N = 42.0297
        WebDriverWait(self.driver, WAIT).until(lambda d: "power-target=0.9" in d.current_url)
        address = self.driver.current_url
        self.assertNotIn("power-df", address)
        shown = [self.text(f) for f in ["power-result", "power-n-needed", "power-words"]]
        open_page(self.driver)
        self.driver.get(address)
        WebDriverWait(self.driver, WAIT).until(lambda d: self.text("power-w") == "0.5")
        self.assertEqual(
            [
                self.text(f)
                for f in ["power-target", "power-result", "power-n-needed", "power-words"]
            ],
            ["0.9", *shown],
        )

    def test_extreme_inputs_give_a_number_or_a_reason_at_once(self):
        # Each alone over the reference point, then in pairs that push N or
        # the noncentrality past the doubles.
        cases = [
            {f: t}
            for f, texts in [
                ("power_w", ["1e-300", "1e10", "1.7e308"]),
                ("power_df", ["1e-300", "1e15", "1.7e308"]),
                ("power_alpha", ["1e-300", "0.999999"]),
                ("power_n", ["1e-300", "1e300", "1.7e308"]),
                ("power_target", ["1e-300", "0.999999999999"]),
            ]
            for t in texts
        ]
        cases += [
            {"power_w": "1e10", "power_n": "1.7e308"},
            {"power_w": "1e-300", "power_target": "0.999999999999"},
            {"power_df": "1.7e308", "power_alpha": "1e-300"},
        ]
        slowest = 0
        for texts in cases:
            open_page(self.driver)
            took = self.driver.execute_script(
                """
                const began = performance.now();
                for (const [id, text] of Object.entries(arguments[0])) {
                  const field = document.getElementById(id.replace('_', '-'));
                  field.value = text;
                  field.dispatchEvent(new Event('input', {bubbles: true}));
                }
                return performance.now() - began;""",
                texts,
            )
            slowest = max(slowest, took)
            shown = [self.text("power-result"), self.text("power-n-needed")]
            self.assertLess(took, HANG * 1000, texts)
            self.assertFalse(
                any(re.search(r"∞|NaN|not a number|undefined", t) for t in shown),
                f"{texts}: {shown}",
            )
            self.assertTrue(self.curve()["points"] or self.curve()["note"], texts)
        page.figures.append(
            f"power panel, slowest update over {len(cases)} extreme inputs: " f"{slowest:.1f} ms"
        )


class PowerAtPhoneWidth(Power):
    WIDTH = NARROW


class Dialogs(PageTest):
    HELP_TEXT = (
        "Edit the value and degrees of freedom fields\n"
        "and the probability of a chi-square value as\n"
        "high or higher than the one entered is displayed"
    )

    def box(self, box_id):
        return self.driver.execute_script(
            f"""
            const box = document.getElementById('{box_id}');
            return [box.open, box.querySelector('h2').textContent,
                    box.querySelector('.box-text').textContent];"""
        )

    def test_help_and_about_open_and_close(self):
        self.field("help").click()
        self.assertEqual(self.box("help-box"), [True, "Kestrune Help", self.HELP_TEXT])
        self.driver.find_element(By.CSS_SELECTOR, "#help-box button").click()
        self.assertFalse(self.box("help-box")[0])

        # By keyboard: Enter on the button opens, Esc closes and gives the focus back.
        self.field("about").send_keys(Keys.ENTER)
        is_open, caption, text = self.box("about-box")
        self.assertEqual([is_open, caption], [True, "About Kestrune"])
        self.assertIn("the Kestrune developers", text)
        self.driver.switch_to.active_element.send_keys(Keys.ESCAPE)
        self.assertFalse(self.box("about-box")[0])
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "about")
        self.assertEqual(
            [self.text("value"), self.text("df"), self.text("prob")], ["3.84146", "1", "0.050000"]
        )


class Looks(PageTest):
    """Names, keyboards and colours, at a desktop's width and (below) a
    phone's."""

    FIELDS = [
        "value",
        "df",
        "alpha",
        "crit-prob",
        "crit-df",
        "power-w",
        "power-df",
        "power-alpha",
        "power-n",
        "power-target",
    ]

    def test_fields_ask_for_numbers_and_everything_has_its_own_name(self):
        for element_id in self.FIELDS:
            self.assertEqual(
                self.field(element_id).get_attribute("inputmode"), "decimal", element_id
            )
        self.paste(value="50")  # with −log10 p shown
        named = self.driver.find_elements(By.CSS_SELECTOR, "main input, main output, main button")
        names = {
            element.get_attribute("id"): element.accessible_name
            for element in named
            if element.is_displayed()
        }
        self.assertNotIn("", names.values(), names)
        self.assertEqual(len(set(names.values())), len(names), names)

    def test_dark_scheme_follows_the_preference_with_enough_contrast(self):
        # Colours of both schemes: the tail's shade against the plot at least
        # 3:1, the texts against their panels at least 4.5:1.
        for scheme in ["light", "dark"]:
            self.driver.execute_cdp_cmd(
                "Emulation.setEmulatedMedia",
                {"features": [{"name": "prefers-color-scheme", "value": scheme}]},
            )
            open_page(self.driver, "?value=7.5&df=3")
            self.paste(crit_df="4x", crit_prob="abc")
            colors = self.driver.execute_script(
                """
                const style = (selector) => getComputedStyle(document.querySelector(selector));
                return {page: style('html').backgroundColor,
                        panel: style('#exact-panel').backgroundColor,
                        plot: style('#plot').backgroundColor, tail: style('#tail').fill,
                        ink: style('label[for=value]').color, muted: style('.panel p').color,
                        note: style('#crit-df-note').color, reason: style('#crit-value').color,
                        field: style('#value').color,
                        fieldPaper: style('#value').backgroundColor};"""
            )
            page_is_dark = contrast(colors["page"], "rgb(0, 0, 0)") < 2
            self.assertEqual(page_is_dark, scheme == "dark", colors)
            for first, second, least in [
                ("tail", "plot", 3),
                ("ink", "panel", 4.5),
                ("muted", "panel", 4.5),
                ("note", "panel", 4.5),
                ("reason", "panel", 4.5),
                ("field", "fieldPaper", 4.5),
            ]:
                ratio = contrast(colors[first], colors[second])
                self.assertGreaterEqual(ratio, least, f"{scheme}: {first} on {second} {ratio:.2f}")


class LooksAtPhoneWidth(Looks):
    WIDTH = NARROW


class Access(PageTest):
    def test_tab_reaches_every_field_and_button_in_order(self):
        self.field("value").click()
        reached = []
        for _ in range(7):
            self.driver.switch_to.active_element.send_keys(Keys.TAB)
            reached.append(self.driver.switch_to.active_element.get_attribute("id"))
        self.assertEqual(
            reached, ["df", "help", "about", "alpha", "copy-apa", "exact-help-summary", "crit-prob"]
        )

    def test_one_polite_summary_per_panel_and_the_counts_alert(self):
        open_page(self.driver, "?value=abc&df=3")  # with a reason and a note shown
        self.assertEqual(
            sorted(role for role, _ in self.live_regions()), ["alert"] + ["status"] * 5
        )

    def test_nothing_overflows_or_overlaps(self):
        # A plain case and one with long reasons and notes, at the widths of
        # a small phone, a phone and a desktop window.
        for width in [320, NARROW, WIDE]:
            self.driver.execute_cdp_cmd(
                "Emulation.setDeviceMetricsOverride",
                {"width": width, "height": 800, "deviceScaleFactor": 1, "mobile": width < WIDE},
            )
            for query in [
                "?value=5000&df=1",
                "?value=3,84abc&df=1e400&crit-prob=0,05",
                "?counts=12+x%0A7+9&test-kind=goodness-of-fit",
            ]:
                open_page(self.driver, query)
                narrowest, overlaps = self.driver.execute_script(
                    """
                    const seen = [...document.querySelectorAll(
                        'main h2, main label, main .label, main input, main output, main button,' +
                        'main .note, #verdict, .aside, .plot')]
                        .filter((e) => e.getClientRects().length > 0);
                    const r = seen.map((e) => e.getBoundingClientRect());
                    const overlaps = [];
                    seen.forEach((a, i) => seen.forEach((b, j) => {
                      if (j <= i || a.contains(b) || b.contains(a)) return;
                      const w = Math.min(r[i].right, r[j].right) - Math.max(r[i].left, r[j].left);
                      const h = Math.min(r[i].bottom, r[j].bottom) - Math.max(r[i].top, r[j].top);
                      if (w > 1 && h > 1)
                        overlaps.push(`${a.id || a.textContent} / ${b.id || b.textContent}`);
                    }));
                    return [Math.min(...[...document.querySelectorAll('input[type=text]')]
                                          .filter((e) => e.getClientRects().length > 0)
                                          .map((e) => e.getBoundingClientRect().width)),
                            overlaps];"""
                )
                case = f"{width} px, {query}"
                self.assertLessEqual(
                    self.sideways_overflow(), 0, f"{case}: the page scrolls sideways"
                )
                self.assertGreaterEqual(narrowest, 60, f"{case}: a field narrower than 60 px")
                self.assertEqual(overlaps, [], case)

    def test_without_webassembly_a_message_instead_of_a_blank_page(self):
        # A browser without WebAssembly: the page finds no such object.
        script = self.driver.execute_cdp_cmd(
            "Page.addScriptToEvaluateOnNewDocument", {"source": "delete globalThis.WebAssembly;"}
        )
        try:
            self.driver.get(page.url)
            notice = self.field("unavailable")
            self.assertTrue(notice.is_displayed())
            self.assertIn("no WebAssembly", notice.text)
            self.assertFalse(self.driver.find_element(By.TAG_NAME, "main").is_displayed())
        finally:
            self.driver.execute_cdp_cmd(
                "Page.removeScriptToEvaluateOnNewDocument", {"identifier": script["identifier"]}
            )


class Edges(PageTest):
    def test_a_sweep_of_extreme_inputs_typed_key_by_key_never_freezes(self):
        entries = [
            (element_id, text)
            for df in SWEEP_TEXTS["df"]
            for element_id, text in [("df", df)] + [("value", v) for v in SWEEP_TEXTS["value"]]
        ]
        entries += [
            (element_id, text)
            for df in SWEEP_TEXTS["crit-df"]
            for element_id, text in [("crit-df", df)]
            + [("crit-prob", p) for p in SWEEP_TEXTS["crit-prob"]]
        ]
        fields = ["value", "df", "crit-prob", "crit-df"]
        start = {f: self.text(f) for f in fields}
        steps, states = typed_states(start, entries)
        # The critical d.f. follows the calculator's until the sweep types into it.
        first_edit = next(i for i, (f, _) in enumerate(steps) if f == "crit-df")
        for state in states[:first_edit]:
            state["crit-df"] = state["df"]
        durations = self.type_and_time(steps, states, fields)
        self.assertEqual(len(durations), len(steps))
        self.assertLess(max(durations), HANG * 1000, "an update took too long")
        shown = self.driver.execute_script("return window.testShown")
        self.assertEqual([(state, text) for state, text in zip(states, shown) if "∞" in text], [])
        page.figures.append(
            f"update per keystroke in the sweep from 1e-300 to 1.8e308: "
            f"{summary(durations)} over {len(durations)} keystrokes"
        )

    def test_no_measuring_record_grows_with_use(self):
        # The page's own marks and measures; the browser's entries (the
        # first input, paints) are not the page's.
        count = (
            "return ['mark', 'measure']" ".map((type) => performance.getEntriesByType(type).length)"
        )
        before = self.driver.execute_script(count)
        self.retype("value", "12.345")
        self.retype("crit-df", "7")
        self.assertEqual(self.driver.execute_script(count), before)

    def test_while_loading_the_outputs_say_so(self):
        # The module's start is held until the test releases it.
        script = self.driver.execute_cdp_cmd(
            "Page.addScriptToEvaluateOnNewDocument",
            {
                "source": """
            const held = new Promise((resolve) => { window.testReleaseModule = resolve; });
            for (const name of ['instantiate', 'instantiateStreaming']) {
              const original = WebAssembly[name];
              WebAssembly[name] = (...args) => held.then(() => original.apply(WebAssembly, args));
            }"""
            },
        )
        try:
            self.driver.get(page.url)
            outputs = [
                "prob",
                "exact",
                "exact-lower",
                "verdict",
                "crit-value",
                "test-statistic",
                "test-p",
                "test-verdict",
                "power-result",
                "power-n-needed",
            ]
            self.assertEqual([self.text(o) for o in outputs], ["loading…"] * len(outputs))
            self.assertFalse(self.field("help").is_enabled())
            self.driver.execute_script("window.testReleaseModule()")
            wait_for_module(self.driver)
            self.assertEqual(self.text("prob"), "0.050000")
        finally:
            self.driver.execute_cdp_cmd(
                "Page.removeScriptToEvaluateOnNewDocument", {"identifier": script["identifier"]}
            )

    def test_a_reload_works_offline_after_the_first_visit(self):
        server = serve(ARGS.site)  # an origin of its own, with a fresh worker
        try:
            url = f"http://127.0.0.1:{server.server_address[1]}/?value=7.5&df=3"
            self.driver.get(url)
            wait_for_module(self.driver)
            cached = self.driver.execute_async_script(
                """
                navigator.serviceWorker.ready.then(() => caches.open('kestrune'))
                    .then((cache) => cache.keys())
                    .then((keys) => arguments[0](keys.map((k) => new URL(k.url).pathname)));"""
            )
            # Every file of the page, and the folder's own address.
            files = {f"/{f}" for f in os.listdir(ARGS.site) if f != "service-worker.js"}
            self.assertEqual(set(cached), files | {"/"})
        finally:
            server.shutdown()
            server.server_close()
        with self.assertRaises(ConnectionRefusedError, msg="the server still answers"):
            socket.create_connection(("127.0.0.1", server.server_address[1])).close()
        self.driver.refresh()
        wait_for_module(self.driver)
        self.assertEqual([self.text("prob"), self.text("exact")], ["0.057558", "0.0575585"])
        self.assertFalse(self.field("unavailable").is_displayed())

    def test_opened_from_disk_it_says_to_serve_the_folder(self):
        self.driver.get("file://" + os.path.join(os.path.abspath(ARGS.site), "index.html"))
        notice = self.field("unavailable")
        WebDriverWait(self.driver, WAIT).until(lambda d: notice.is_displayed())
        self.assertIn("scripts/web", notice.text)
        self.assertIn("static server", notice.text)
        self.assertFalse(self.driver.find_element(By.TAG_NAME, "main").is_displayed())

    def test_a_busy_port_is_said_in_one_line(self):
        with socket.socket() as busy:
            busy.bind(("127.0.0.1", 0))
            busy.listen()
            port = busy.getsockname()[1]
            run = subprocess.run(
                [os.path.join(SOURCE_DIR, "scripts", "web"), str(port)],
                capture_output=True,
                text=True,
                stdin=subprocess.DEVNULL,
                timeout=120,
            )
        self.assertNotEqual(run.returncode, 0)
        self.assertEqual(run.stdout, "")
        self.assertRegex(run.stderr, rf"\Aport {port} is in use; try scripts/web \d+\n\Z")
        suggested = int(run.stderr.split()[-1])
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", suggested))  # the port suggested is free


class Budget(PageTest):
    LOADS = 10

    def test_size_and_load_to_first_result(self):
        files = sorted(os.listdir(ARGS.site))
        size = sum(os.path.getsize(os.path.join(ARGS.site, f)) for f in files)
        page.figures.append(
            f"size of the page: {size} bytes in {len(files)} files "
            f"({', '.join(files)}; budget {SIZE_BUDGET} bytes)"
        )
        self.assertLessEqual(size, SIZE_BUDGET)

        # A fresh Chromium: its first load is a cold one, the later ones warm.
        driver = page.new_chromium("budget")
        try:
            since_start, since_load = [], []
            for _ in range(self.LOADS):
                open_page(driver)
                WebDriverWait(driver, WAIT).until(
                    lambda d: d.execute_script("return document.readyState") == "complete"
                )
                start, load = driver.execute_script(
                    """
                    const [navigation] = performance.getEntriesByType('navigation');
                    return [performance.getEntriesByName('first-result')[0].startTime,
                            navigation.loadEventStart];"""
                )
                since_start.append(start)
                since_load.append(start - load)
            self.assertEqual(console_errors(driver), [])
        finally:
            driver.quit()
        page.figures.append(
            f"first result after navigation start: cold {since_start[0]:.0f} ms, warm median "
            f"{statistics.median(since_start[1:]):.0f} ms (max {max(since_start[1:]):.0f} ms); "
            f"after the load event: median {statistics.median(since_load):.0f} ms "
            f"(budget 100 ms)"
        )


# The tests from counts. Their expected values come from the module's
# reference table (exact fractions and mpmath), by (region, description).
REFERENCE = {(case["region"], case["description"]): case for case in read_cases()}
SMALL = REFERENCE["small tables", "2×2"]  # 12 5 / 7 9
# Relative: the page shows what the module gives, which keeps its promises
# (the loosest of those for the statistics, p, effect sizes, steps and
# Fisher's p); on these cases it is within 2.3e-16 of the reference.
CLOSE = max(
    read_promises()["tables", quantity, "all"]["bound"]
    for quantity in ("statistic", "p", "effect", "step", "fisher_p")
)
# A p below the doubles is written from its logarithm with six significant
# digits, so its log10 is known to about 2.2e-6.
LOG10_DIGITS = 2.5e-6
COUNTS_SCREENSHOT = (
    "\tagree\tunsure\tdisagree\nurban\t42\t18\t25\nsuburb\t35\t22\t17\nrural\t18\t14\t30"
)


def spreadsheet(case, row_labels=None, col_labels=None, separator="\t"):
    """The reference case's counts as a spreadsheet's rows, with labels."""
    rows = [case["counts"][i * case["cols"] : (i + 1) * case["cols"]] for i in range(case["rows"])]
    lines = [separator.join(f"{x:.17g}" for x in row) for row in rows]
    if row_labels:
        lines = [f"{label}{separator}{line}" for label, line in zip(row_labels, lines)]
    if col_labels:
        lines.insert(0, separator.join(([""] if row_labels else []) + col_labels))
    return "\n".join(lines)


class CountsTest(PageTest):
    OUTPUTS = ["test-statistic", "test-df", "test-p", "test-effect", "test-fisher"]

    def enter(self, counts, kind="independence", shares="", alpha="0.05"):
        self.driver.execute_script(
            "document.getElementById('test-kind').value = arguments[0]", kind
        )
        self.paste(shares=shares, test_alpha=alpha, counts=counts)

    def assert_close(self, element_id, want, tolerance, case):
        got = float(self.data_value(element_id))
        self.assertLessEqual(
            abs(got - want),
            tolerance * abs(want),
            f"{case}: {element_id} holds {got!r}, not {want!r}",
        )

    def assert_result(self, test, case, description, effect="cramers_v"):
        """The statistic, d.f., p and effect size against the reference's."""
        statistic, df, p, _ = case[test]
        self.assert_close("test-statistic", statistic, CLOSE, description)
        self.assertEqual(float(self.data_value("test-df")), df, description)
        self.assert_close("test-p", p, CLOSE, description)
        self.assert_close("test-effect", case[effect][0], CLOSE, description)

    def steps(self):
        """The steps table: its header and row labels, and each cell's
        expected count and adjusted residual (data-value)."""
        return self.driver.execute_script(
            """
            const table = document.getElementById('test-steps');
            return [[...table.querySelectorAll('th')].map((th) => th.textContent),
                    [...table.querySelectorAll('td span')].map((s) => Number(s.dataset.value))];"""
        )

    def assert_steps(self, case, labels, description):
        shown_labels, numbers = self.steps()
        self.assertEqual(shown_labels, labels, description)
        for name, shown in [("expected", numbers[0::2]), ("adjusted_residuals", numbers[1::2])]:
            want = case["expected"][name]
            self.assertEqual(len(shown), len(want), f"{description}: {name}")
            for k, (got, expected) in enumerate(zip(shown, want)):
                self.assertLessEqual(
                    abs(got - expected),
                    CLOSE * abs(expected),
                    f"{description}: {name} of cell {k}: {got!r}",
                )


class CountsFromSpreadsheets(CountsTest):
    def test_pasted_rows_with_a_header_and_labels(self):
        case = REFERENCE["small tables", "3×4"]
        text = spreadsheet(
            case, ["north", "east", "south"], ["spring", "summer", "autumn", "winter"]
        )
        # As a spreadsheet copies them: a line end after the last row, and
        # Windows line ends.
        self.enter(text.replace("\n", "\r\n") + "\r\n")
        self.assert_result("pearson_independence", case["expected"], "3×4")
        self.assertEqual(self.text("test-apa"), "χ²(6, N = 240) = 47.18, p < .001")
        self.assert_steps(
            case, ["spring", "summer", "autumn", "winter", "north", "east", "south"], "3×4"
        )

    def test_the_same_table_in_every_form(self):
        # (text, labels in the steps): the reference's 12 5 / 7 9.
        forms = [
            ("12 5\n7 9", []),
            ("  12   5 \n\n 7 9  \n", []),
            ("12,5\n7,9", []),
            ("12, 5\n7, 9", []),
            ("12;5\n7;9", []),
            ("12\t5\t\n7\t9\t", []),
            ("yes\tno\n12\t5\n7\t9", ["yes", "no"]),
            ("men 12 5\nwomen 7 9", ["men", "women"]),
            ("sex;yes;no\nmen;12;5\nwomen;7;9", ["yes", "no", "men", "women"]),
            ('"sex","yes","no"\n"men",12,5\n"women","7","9"', ["yes", "no", "men", "women"]),
            (
                "\tyes, of course\tno\nmen\t12\t5\nwomen\t7\t9",
                ["yes, of course", "no", "men", "women"],
            ),
        ]
        for text, labels in forms:
            self.enter(text)
            self.assert_result("pearson_independence", SMALL["expected"], repr(text))
            self.assertEqual(self.steps()[0], labels, repr(text))
            self.assertTrue(self.field("counts-reason").get_attribute("hidden"), repr(text))

    def test_the_largest_table(self):
        # 100 × 100 counts of about 1e12: the module's memory holds them and
        # their steps; the page shows no steps for so large a table.
        case = REFERENCE[
            "large tables", "100×100 near independence, counts about 1e12, N beyond 2^53"
        ]
        self.enter(spreadsheet(case))
        self.assert_result("pearson_independence", case["expected"], "100×100")
        self.assertFalse(self.field("test-steps").is_displayed())

    def test_semicolons_take_decimal_commas(self):
        # A point marks decimals, except where semicolons separate the cells.
        case = REFERENCE["non-integer counts", "2×2 of binary fractions"]
        for text in ["1.5 2.25\n3.125 0.5", "1,5;2,25\n3,125;0,5", "1,5 ; 2,25\n3,125 ; 0,5"]:
            self.enter(text)
            if not self.field("counts-not-whole").is_selected():  # they are counts
                self.field("counts-not-whole").click()
            self.assert_result("pearson_independence", case["expected"], repr(text))
            self.assertEqual(self.text("test-fisher"), "for whole counts only", repr(text))
            self.assertIsNone(self.data_value("test-fisher"), repr(text))
        fit = REFERENCE["goodness of fit", "shares as decimals"]
        self.enter("52;28;120", "goodness-of-fit", "0,3;0,1;0,6")
        self.assert_result("pearson_goodness_of_fit", fit["expected"], "shares", "cohens_w")


class CountsTests(CountsTest):
    def test_yates_and_fisher_on_a_2x2_table(self):
        self.enter(spreadsheet(SMALL))
        self.assert_close("test-fisher", SMALL["expected"]["fisher_exact_2x2"][0], CLOSE, "Fisher")
        self.assertEqual(self.text("test-apa"), "χ²(1, N = 33) = 2.43, p = .119")
        self.field("yates").click()
        self.assert_close(
            "test-statistic", SMALL["expected"]["pearson_independence_yates"][0], CLOSE, "Yates"
        )
        self.assert_close(
            "test-p", SMALL["expected"]["pearson_independence_yates"][2], CLOSE, "Yates"
        )
        # Cramér's V stays that of the uncorrected X².
        self.assert_close("test-effect", SMALL["expected"]["cramers_v"][0], CLOSE, "Yates")
        self.assertEqual(self.text("test-apa"), "χ²(1, N = 33) = 1.46, p = .228")
        # On a larger table the correction does not apply.
        case = REFERENCE["small tables", "3×4"]
        self.enter(spreadsheet(case))
        self.assert_result("pearson_independence", case["expected"], "3×4 with Yates")
        self.assertEqual(self.text("test-fisher"), "for 2×2 tables only")
        self.assertFalse(self.field("test-fisher").is_displayed())

    def test_goodness_of_fit_in_a_row_or_a_column(self):
        mendel = REFERENCE["goodness of fit", "9:3:3:1"]
        die = REFERENCE["goodness of fit", "a die, equal shares"]
        empty = REFERENCE["goodness of fit", "a category with none observed"]
        # (case, text, shares, labels, APA line)
        cases = [
            (
                mendel,
                "round yellow\tround green\twrinkled yellow\twrinkled green\n" "315\t108\t101\t32",
                "9:3:3:1",
                ["round yellow", "round green", "wrinkled yellow", "wrinkled green"],
                "χ²(3, N = 556) = 0.47, p = .925",
            ),
            (
                mendel,
                "315\n108\n101\n32",
                "0.5625, 0.1875, 0.1875, 0.0625",
                [],
                "χ²(3, N = 556) = 0.47, p = .925",
            ),
            (
                die,
                "face\tcount\none\t16\ntwo\t18\nthree\t16\nfour\t14\nfive\t12\nsix\t24",
                "",
                ["count", "one", "two", "three", "four", "five", "six"],
                "χ²(5, N = 100) = 5.12, p = .401",
            ),
            (empty, "0 10 20", "1 1 2", [], "χ²(2, N = 30) = 10.00, p = .007"),
        ]
        for case, text, shares, labels, apa in cases:
            description = f"{text!r} with shares {shares!r}"
            self.enter(text, "goodness-of-fit", shares)
            self.assert_result("pearson_goodness_of_fit", case["expected"], description, "cohens_w")
            self.assertEqual(self.text("test-apa"), apa, description)
            self.assertEqual(self.text("test-effect-label"), "Cohen's w")
            self.assertFalse(self.field("test-fisher").is_displayed(), description)
            self.assertFalse(self.field("yates").is_displayed(), description)
            if "adjusted_residuals" in case["expected"]:
                self.assert_steps(case, labels, description)
        # A kind chosen by hand takes effect at once.
        Select(self.field("test-kind")).select_by_value("independence")
        self.assertEqual(self.text("test-effect-label"), "Cramér's V")
        self.assertTrue(self.field("counts-reason").is_displayed())

    def test_p_below_the_doubles_is_held_from_its_logarithm(self):
        for kind, case, text in [
            (
                "independence",
                REFERENCE["p below 1e-300", "2×2 diagonal of 1000: p near 1e-437"],
                "1000 0\n0 1000",
            ),
            ("goodness-of-fit", REFERENCE["goodness of fit", "p below 1e-300"], "10000 0"),
        ]:
            self.enter(text, kind)
            log10 = case["expected"][
                "pearson_independence" if kind == "independence" else "pearson_goodness_of_fit"
            ][3] / math.log(10)
            held = self.data_value("test-p")
            mantissa, exponent = re.fullmatch(r"(\d\.\d{16})e(-\d+)", held).groups()
            self.assertAlmostEqual(
                math.log10(float(mantissa)) + int(exponent),
                log10,
                delta=LOG10_DIGITS,
                msg=f"{text!r}: {held}",
            )
            self.assertEqual(self.text("test-p"), f"{float(mantissa):.5f}e{exponent}", text)
            self.assertTrue(self.text("test-apa").endswith("p < .001"), text)
            self.assertTrue(self.text("test-verdict").startswith("Significant"), text)
        # X² beyond the doubles: p is 0 and nothing reads "Infinity".
        self.enter("5 5", "goodness-of-fit", "1 9.9998886718268301e-321")
        self.assertEqual(
            [self.text(o) for o in ["test-statistic", "test-p", "test-effect"]], ["∞", "0", "∞"]
        )
        self.assertEqual(self.data_value("test-statistic"), "Infinity")
        self.assertEqual(self.text("test-apa"), "χ²(1, N = 10) = ∞, p < .001")
        # Fisher's p of the diagonal table lies below the doubles too.
        self.enter("1000 0\n0 1000")
        self.assertEqual(
            [self.text("test-fisher"), self.data_value("test-fisher")], ["below 2.2e-308", "0"]
        )

    def test_the_verdict_follows_alpha(self):
        self.enter(spreadsheet(SMALL))  # p = 0.119
        for alpha, verdict in [
            (
                "0.2",
                "Significant at α = 0.2: p < α, so the test rejects the null hypothesis "
                "that rows and columns are independent.",
            ),
            (
                "0.05",
                "Not significant at α = 0.05: p ≥ α, so the test does not reject the null "
                "hypothesis that rows and columns are independent.",
            ),
            ("0,2", "No verdict: 0,2: use a point for decimals."),
        ]:
            self.paste(test_alpha=alpha)
            self.assertEqual(self.text("test-verdict"), verdict, f"α {alpha!r}")
        self.assertEqual(self.text("test-alpha-note"), "read as 0: use a point for decimals")
        self.assertEqual(self.field("test-alpha").get_attribute("aria-invalid"), "true")

    def test_warnings_for_small_expected_counts(self):
        # (text, warning): expected counts from the reference.
        for text, warning in [
            (spreadsheet(SMALL), None),  # 6.79 at the least
            (
                "0 10\n12 5",
                "1 of 4 expected counts is below 5 (the least 4.44), where the "
                "chi-square p can be far off: Fisher's exact test is the safer choice.",
            ),
            (
                spreadsheet(REFERENCE["sparse tables with zeros", "4×5 with many zeros"]),
                "All 20 expected counts are below 5 (the least 0.16), where the chi-square p can "
                "be far off.",
            ),
        ]:
            self.enter(text)
            shown = self.field("test-warning")
            self.assertEqual(shown.text if shown.is_displayed() else None, warning, repr(text))


class CountsReasons(CountsTest):
    # (counts, kind, shares, reason, the field in fault)
    CASES = [
        (
            "",
            "independence",
            "",
            "no counts yet: type or paste them, one table row per line",
            "counts",
        ),
        ("\tyes\tno\n", "independence", "", "no counts yet below the header row", "counts"),
        ("12 5\n7", "independence", "", "row 2 has 1 cell where row 1 has 2", "counts"),
        ("12 5\n\n7 x", "independence", "", 'row 3, cell 2: "x" is not a number', "counts"),
        ("12\t\t5\n7\t9\t1", "independence", "", "row 1, cell 2 is empty", "counts"),
        ("a\t12\t-5\nb\t7\t9", "independence", "", 'row 1, cell 3: "-5" is negative', "counts"),
        (
            "12 1e400\n7 9",
            "independence",
            "",
            'row 1, cell 2: "1e400" is too large for a double',
            "counts",
        ),
        (
            "12\t1,5\n7\t9",
            "independence",
            "",
            'row 1, cell 2: "1,5" has a comma: use a point for decimals, and no thousands '
            "separators (or semicolons between the cells, and a comma for decimals)",
            "counts",
        ),
        (
            "12\t1,000\n7\t9",
            "independence",
            "",
            'row 1, cell 2: "1,000" has a comma: use a point for decimals, and no thousands '
            "separators (or semicolons between the cells, and a comma for decimals)",
            "counts",
        ),
        (
            "12;1.5\n7;9",
            "independence",
            "",
            'row 1, cell 2: "1.5" has a point: with semicolons between the cells, use a comma for '
            "decimals, and no thousands separators",
            "counts",
        ),
        (
            "a\tb\tc\n1\t2\n3\t4",
            "independence",
            "",
            "the header, row 1, has 3 labels for 2 cells in a row",
            "counts",
        ),
        (
            "12 5 3",
            "independence",
            "",
            "a test of independence needs at least 2 rows and 2 "
            "columns of counts; this table has 1 row and 3 columns",
            "counts",
        ),
        ("0 0\n7 9", "independence", "", "row 1 has no counts: every cell is 0", "counts"),
        (
            "\tA\tB\nx\t0\t5\ny\t0\t9",
            "independence",
            "",
            "column 2 has no counts: every cell is 0",
            "counts",
        ),
        (
            "1 2\n3 4",
            "goodness-of-fit",
            "",
            "a test of goodness of fit takes one row or one "
            "column of counts; this table has 2 rows and 2 columns",
            "counts",
        ),
        (
            "5",
            "goodness-of-fit",
            "",
            "a test of goodness of fit needs at least 2 categories",
            "counts",
        ),
        ("0 0 0", "goodness-of-fit", "", "the counts add up to 0", "counts"),
        ("10 20 30", "goodness-of-fit", "1 2", "2 expected shares for 3 categories", "shares"),
        ("10 20 30", "goodness-of-fit", "1 0 2", 'share 2: "0" is not above 0', "shares"),
        ("10 20 30", "goodness-of-fit", "1:x:2", 'share 2: "x" is not a number', "shares"),
        (
            "1e300 0\n0 1e-300",
            "independence",
            "",
            "the counts lie too far apart for doubles: "
            "the largest is some 1e350 times the least above 0, or more",
            "counts",
        ),
        (
            "10 20",
            "goodness-of-fit",
            "1e300 1e-300",
            "the shares lie too far apart for doubles: "
            "the largest is some 1e350 times the least above 0, or more",
            "shares",
        ),
        (
            "\n".join(" ".join(["1"] * 100) for _ in range(101)),
            "independence",
            "",
            "the table has 10100 cells; the page tests up to 10000 (100 × 100)",
            "counts",
        ),
    ]

    def test_an_invalid_table_gives_its_reason_and_no_number(self):
        for counts, kind, shares, reason, faulty in self.CASES:
            case = f"{counts[:40]!r} ({kind}, shares {shares!r})"
            self.enter(counts, kind, shares)
            shown = self.field("counts-reason")
            self.assertTrue(shown.is_displayed(), case)
            # Shown at once; said after a pause, from counts-alert (ScreenReaders).
            self.assertEqual(
                [shown.text, shown.get_attribute("role")], [f"No test: {reason}.", None], case
            )
            self.assertEqual(
                [self.text(o) for o in self.OUTPUTS + ["test-apa", "test-verdict"]],
                ["—"] * 6 + [""],
                case,
            )
            self.assertEqual([self.data_value(o) for o in self.OUTPUTS], [None] * 5, case)
            self.assertFalse(self.field("test-steps").is_displayed(), case)
            invalid = self.driver.execute_script(
                "return [...document.querySelectorAll('#counts-panel [aria-invalid=\"true\"]')]"
                ".map((e) => e.id)"
            )
            self.assertEqual(invalid, [faulty], case)

        self.enter(spreadsheet(SMALL))
        self.assertFalse(self.field("counts-reason").is_displayed())
        self.assertIsNone(self.field("counts").get_attribute("aria-invalid"))


class CountsAddress(CountsTest):
    def test_the_address_keeps_the_table_and_the_choices(self):
        case = REFERENCE["small tables", "5×5"]
        text = spreadsheet(case, list("ABCDE"), ["v", "w", "x", "y", "z"])
        self.enter(text, alpha="0.01")
        self.field("yates").click()
        WebDriverWait(self.driver, WAIT).until(lambda d: "yates=on" in d.current_url)
        address = self.driver.current_url
        page.figures.append(f"address of a 5×5 table with labels: {len(address)} characters")
        open_page(self.driver)
        self.driver.get(address)
        wait_for_module(self.driver)
        self.assertEqual([self.text("counts"), self.text("test-alpha")], [text, "0.01"])
        self.assertTrue(self.field("yates").is_selected())
        self.assert_result("pearson_independence", case["expected"], "5×5 from the address")

        # Goodness of fit, with its shares; the page's own first table and
        # choices are left out.
        self.enter("315 108 101 32", "goodness-of-fit", "9:3:3:1")
        WebDriverWait(self.driver, WAIT).until(lambda d: "shares=" in d.current_url)
        address = self.driver.current_url
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(address).query)
        self.assertEqual(query["shares"], ["9:3:3:1"])
        self.assertNotIn("test-alpha", query)
        self.driver.get(address)
        wait_for_module(self.driver)
        self.assertEqual(
            [
                self.field("test-kind").get_attribute("value"),
                self.text("counts"),
                self.text("shares"),
            ],
            ["goodness-of-fit", "315 108 101 32", "9:3:3:1"],
        )
        self.assert_result(
            "pearson_goodness_of_fit",
            REFERENCE["goodness of fit", "9:3:3:1"]["expected"],
            "fit",
            "cohens_w",
        )
        open_page(self.driver, "?test-kind=nonsense")
        self.assertEqual(self.field("test-kind").get_attribute("value"), "independence")

    def test_a_table_too_long_for_the_address_is_left_out(self):
        # 30 × 30 counts of about 1e12: an address no server need accept.
        case = REFERENCE["p below 1e-300", "30×30 of counts up to 1e12"]
        self.enter(spreadsheet(case), alpha="0.01")
        WebDriverWait(self.driver, WAIT).until(lambda d: "test-alpha=0.01" in d.current_url)
        self.assertNotIn("counts=", self.driver.current_url)
        self.assertTrue(self.field("counts-unaddressed").is_displayed())
        self.enter("12 5\n7 9")
        WebDriverWait(self.driver, WAIT).until(lambda d: "counts=" in d.current_url)
        self.assertFalse(self.field("counts-unaddressed").is_displayed())


class CountsLooks(CountsTest):
    def test_names_keyboard_and_live_regions(self):
        ids = [
            "test-kind",
            "counts",
            "yates",
            "test-alpha",
            "test-statistic",
            "test-df",
            "test-p",
            "test-effect",
            "test-fisher",
            "test-apa",
        ]
        names = [self.field(i).accessible_name for i in ids]
        self.assertNotIn("", names, names)
        self.assertEqual(len(set(names)), len(names), names)
        self.assertEqual(self.field("test-alpha").get_attribute("inputmode"), "decimal")
        # Tab leaves the calculator's fields for this panel's, in order (a
        # table's tabs come by pasting).
        self.field("crit-df").click()
        reached = []
        for _ in range(5):
            self.driver.switch_to.active_element.send_keys(Keys.TAB)
            reached.append(self.driver.switch_to.active_element.get_attribute("id"))
        self.assertEqual(
            reached, ["critical-help-summary", "test-kind", "counts", "yates", "test-alpha"]
        )
        # The panels' summaries and the table's alert are the live regions.
        self.enter("12 5\n7 x")
        self.assertEqual(
            sorted(role for role, _ in self.live_regions()), ["alert"] + ["status"] * 5
        )

    def test_a_10x10_table_fits_the_width_and_follows_each_keystroke(self):
        case = REFERENCE[
            "huge counts near independence", "10×10 exactly independent, counts up to 1e12"
        ]
        # Blanks between the cells: a tab typed would leave the field.
        lines = spreadsheet(
            case, [f"r{i}" for i in range(10)], [f"c{j}" for j in range(10)], " "
        ).split("\n")
        self.enter("\n".join(lines[:-1]) + "\n")
        self.assertLessEqual(self.sideways_overflow(), 0, "the page scrolls sideways")
        # The last row typed key by key; each update timed from the test's
        # side, with the layout that follows it.
        self.driver.execute_script(
            """
            window.testUpdates = [];
            window.addEventListener('input', () => { window.testBegan = performance.now(); }, true);
            window.addEventListener('input', () => {
              const handled = performance.now();
              document.body.offsetHeight;  // the layout of what the handlers changed
              window.testUpdates.push([handled - window.testBegan,
                                       performance.now() - window.testBegan]);
            });"""
        )
        field = self.field("counts")
        self.driver.execute_script("arguments[0].setSelectionRange(1e6, 1e6)", field)
        for key in lines[-1]:
            field.send_keys(key)
        self.assertEqual(self.text("counts"), "\n".join(lines))
        durations = self.driver.execute_script("return window.testUpdates")
        self.assertEqual(len(durations), len(lines[-1]))
        self.assertLess(max(total for _, total in durations), HANG * 1000)
        self.assert_result("pearson_independence", case["expected"], "10×10")
        self.assertEqual(len(self.steps()[1]), 200)
        page.figures.append(
            f"update per keystroke in a 10×10 table ({self.WIDTH} px): handlers "
            f"{summary([h for h, _ in durations])}; with layout "
            f"{summary([t for _, t in durations])} over {len(durations)} keystrokes "
            f"(budget 5 ms)"
        )
        self.assertLessEqual(self.sideways_overflow(), 0, "the page scrolls sideways")


class CountsLooksAtPhoneWidth(CountsLooks):
    WIDTH = NARROW


# The page for every user: no plausible wrong answer, a way in for each task,
# and results a screen reader hears. At a desktop's width in light, and at a
# phone's in dark (the subclasses).
class Strict(PageTest):
    WIDTH = DESKTOP
    # (value text at d.f. 4, why it is refused): prob keeps the window's text.
    VALUES = [
        ("9,49", "use a point for decimals"),
        ("1,000", "leave out the thousands separator"),
        ("1 000", "leave out the thousands separator"),
        ("3.84abc", "write the number alone"),
        ("0x10", "write the number in decimals, not hexadecimal"),
    ]
    # (field, text, output, its reason) for the other panels' fields.
    OTHERS = [
        ("alpha", "0,05", "verdict", "No verdict: 0,05: use a point for decimals."),
        ("crit-prob", "0,05", "crit-value", "No value: 0,05: use a point for decimals."),
        ("crit-df", "1,000", "crit-value", "No value: 1,000: leave out the thousands separator."),
        ("power-w", "0,3", "power-result", "No power: 0,3: use a point for decimals."),
        ("power-w", "0,3", "power-n-needed", "No N: 0,3: use a point for decimals."),
        ("power-n", "1 000", "power-result", "No power: 1 000: leave out the thousands separator."),
        ("test-alpha", "0,05", "test-verdict", "No verdict: 0,05: use a point for decimals."),
    ]

    def invalid(self):
        return self.driver.execute_script(
            "return [...document.querySelectorAll('[aria-invalid=\"true\"]')].map((e) => e.id)"
        )

    def test_only_prob_reads_a_field_not_read_whole(self):
        for text, why in self.VALUES:
            self.paste(value=text, df="4")
            self.assertEqual(self.text("prob"), native_results([(text, "4")])[0], text)
            self.assertEqual(self.text("exact"), f"No probability: {text}: {why}.", text)
            self.assertIsNone(self.data_value("exact"), text)
            self.assertEqual(
                [self.text("exact-lower"), self.text("verdict"), self.text("apa")],
                ["—", "", "—"],
                text,
            )
            self.assertEqual(self.driver.find_elements(By.ID, "tail"), [], text)
            self.assertEqual(self.invalid(), ["value"], text)
            self.assertTrue(self.field("copy-apa").get_attribute("disabled"), text)

    def test_every_other_output_refuses_it_too(self):
        for element_id, text, output, reason in self.OTHERS:
            open_page(self.driver)
            self.paste(**{element_id.replace("-", "_"): text})
            self.assertEqual(self.text(output), reason, f"{element_id} {text!r}")
            if output != "verdict" and output != "test-verdict":
                self.assertIsNone(self.data_value(output), f"{element_id} {text!r}")
            self.assertIn(element_id, self.invalid(), f"{element_id} {text!r}")
            if element_id == "power-w":
                self.assertIsNotNone(self.curve_note(), "the power curve of w = 0,3")

    def curve_note(self):
        return self.driver.execute_script(
            "return document.querySelector('#power-plot .plot-note')?.textContent ?? null"
        )


class StrictAtPhoneWidth(Strict):
    WIDTH = PHONE
    SCHEME = "dark"


class SideOfAlpha(PageTest):
    WIDTH = DESKTOP
    # (value, d.f., p shown, APA line, significant at 0.05); p from mpmath:
    # Q(2, 4.745) = 0.0499531, and the default example's 0.04999996.
    CASES = [
        ("9.49", "4", "0.0499531", "χ²(4) = 9.49, p = .04995", True),
        ("3.84146", "1", "0.04999996", "χ²(1) = 3.84, p = .04999996", True),
        ("3.84", "1", "0.0500435", "χ²(1) = 3.84, p = .050", False),
    ]

    def test_p_shows_its_side_of_alpha_everywhere(self):
        for value, df, p, apa, significant in self.CASES:
            self.paste(value=value, df=df)
            self.assertEqual([self.text("exact"), self.text("apa")], [p, apa], value)
            self.assertEqual(self.text("verdict").startswith("Significant"), significant, value)
        # Beside another α the usual three decimals return.
        self.paste(value="9.49", df="4", alpha="0.01")
        self.assertEqual(self.text("apa"), "χ²(4) = 9.49, p = .050")
        # The counts panel: X² = 62²/1000 = 3.844, p = 0.0499243 (mpmath).
        Select(self.field("test-kind")).select_by_value("goodness-of-fit")
        self.paste(counts="531 469")
        self.assertEqual(self.text("test-apa"), "χ²(1, N = 1,000) = 3.84, p = .0499")
        self.assertTrue(self.text("test-verdict").startswith("Significant"))


class SideOfAlphaAtPhoneWidth(SideOfAlpha):
    WIDTH = PHONE
    SCHEME = "dark"


class PowerAtAnyDf(PageTest):
    WIDTH = DESKTOP

    def test_power_lies_between_alpha_and_1_at_every_df(self):
        # At d.f. 1e308, 100 subjects (λ = 9) leave the power at α, and the
        # N needed is (z_0.05 + z_0.8)·√(2·1e308)/0.09 (mpmath's normal points).
        self.paste(power_df="1e308")
        self.assertEqual(
            [self.text("power-result"), self.text("power-n-needed")],
            ["0.0500000", "3.9071183003e155"],
        )
        for df in ["1e15", "1e17", "1e30", "1e100", "1.7e308"]:
            for n in ["0", "100", "1e100", "1e200"]:
                self.paste(power_df=df, power_n=n)
                power = float(self.data_value("power-result"))
                self.assertTrue(0.05 <= power <= 1, f"d.f. {df}, N {n}: {power}")
            self.assertNotIn("1 subject.", self.text("power-words"), df)


class WayIn(CountsTest):
    WIDTH = DESKTOP
    TASKS = [
        ("p from a χ² value", "calculator-panel"),
        ("critical value", "critical-panel"),
        ("test a table of counts", "counts-panel"),
        ("power and sample size", "power-panel"),
    ]

    def test_the_task_menu_leads_to_each_panel_within_one_screen(self):
        links = self.driver.find_elements(By.CSS_SELECTOR, "nav#tasks a")
        self.assertEqual(
            [(a.text, a.get_attribute("href").split("#")[1]) for a in links], self.TASKS
        )
        for name, panel in self.TASKS:
            self.driver.find_element(By.LINK_TEXT, name).click()
            # The panel's heading and its first field lie on the screen.
            top, bottom, height = self.driver.execute_script(
                """
                const panel = document.getElementById(arguments[0]);
                const field = panel.querySelector('input, textarea, select');
                return [panel.getBoundingClientRect().top,
                        field.getBoundingClientRect().bottom, window.innerHeight];""",
                panel,
            )
            self.assertGreaterEqual(top, -1, name)
            self.assertLessEqual(bottom, height, name)

    def test_one_row_under_independence_offers_goodness_of_fit(self):
        self.enter("30 25 15")
        self.assertTrue(self.field("fit-offer").is_displayed())
        self.field("switch-to-fit").click()
        self.assertEqual(self.field("test-kind").get_attribute("value"), "goodness-of-fit")
        self.assertIsNotNone(self.data_value("test-p"))
        self.assertFalse(self.field("fit-offer").is_displayed())
        self.enter("12 5\n7 x")
        self.assertFalse(self.field("fit-offer").is_displayed())

    def test_copy_help_about_and_the_offline_note(self):
        self.driver.execute_cdp_cmd(
            "Browser.grantPermissions",
            {
                "origin": page.url.rstrip("/"),
                "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"],
            },
        )
        self.enter(spreadsheet(SMALL))
        self.field("copy-test-apa").click()
        WebDriverWait(self.driver, WAIT).until(
            lambda d: self.text("copy-test-apa").startswith("Copied")
        )
        copied = self.driver.execute_async_script(
            "navigator.clipboard.readText().then(arguments[0], (e) => arguments[0](String(e)))"
        )
        self.assertEqual(copied, self.text("test-apa"))
        for panel in ["exact", "critical", "counts", "power"]:
            help_box = self.field(f"{panel}-help")
            help_box.find_element(By.TAG_NAME, "summary").click()
            self.assertGreater(len(help_box.find_element(By.TAG_NAME, "p").text), 80, panel)
        self.field("about").click()
        self.assertEqual(self.text("about-version"), "1.0.0")
        self.assertTrue(self.text("about-cite").startswith("Kestrune (version 1.0.0) "))
        self.driver.find_element(By.CSS_SELECTOR, "#about-box button").click()
        WebDriverWait(self.driver, WAIT).until(lambda d: self.field("offline-note").is_displayed())
        self.assertEqual(
            self.text("offline-note").split(), "Once loaded, this page also works offline.".split()
        )


class WayInAtPhoneWidth(WayIn):
    WIDTH = PHONE
    SCHEME = "dark"

    def test_tap_targets_are_44_px_tall(self):
        small = self.driver.execute_script(
            """
            const targets = [...document.querySelectorAll(
                'main button, main input:not([type=checkbox]), main select, main summary, ' +
                'nav a, label.check')];
            return targets.filter((e) => e.getClientRects().length > 0)
                .map((e) => [e.id || e.textContent.trim().slice(0, 20),
                             e.getBoundingClientRect().height])
                .filter(([, height]) => height < 44);"""
        )
        self.assertEqual(small, [])


class ScreenReaders(CountsTest):
    WIDTH = DESKTOP
    PAUSE = 1.0  # seconds without a keystroke before the page speaks
    # Records each change of the live regions' texts, with its time.
    RECORD_SPEECH = """
        const observed = window.testSpoken !== undefined;
        window.testSpoken = [];
        for (const id of observed ? [] : ['counts-summary', 'counts-alert', 'exact-summary']) {
          new MutationObserver(() => window.testSpoken.push(
              [id, document.getElementById(id).textContent, performance.now()]))
            .observe(document.getElementById(id), {childList: true, characterData: true,
                                                   subtree: true});
        }"""

    def description(self, name):
        """The accessible description of the field of that name, by
        Chromium's accessibility tree."""
        for node in self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]:
            if node.get("name", {}).get("value") == name and node["role"]["value"] in (
                "textbox",
                "TextField",
            ):
                return node.get("description", {}).get("value", "")
        self.fail(f"no field named {name}")

    def spoken(self):
        return self.driver.execute_script("return window.testSpoken")

    def type_slowly_then_pause(self, element_id, text):
        self.driver.execute_script(self.RECORD_SPEECH)
        self.retype(element_id, text)
        self.assertEqual(self.spoken(), [], "spoken while typing")
        time.sleep(self.PAUSE * 1.6)

    def test_descriptions_point_only_at_text_shown(self):
        self.assertEqual(self.description("counts"), "")
        self.assertEqual(self.description("value"), "")
        self.enter("12 5\n7 x")
        self.assertEqual(self.description("counts"), 'No test: row 2, cell 2: "x" is not a number.')
        self.paste(value="1,000")
        self.assertEqual(self.description("value"), "read as 1")
        self.enter("1 2\n" * 3000)
        self.assertIn("too long to share", self.description("counts"))
        self.enter("12 5\n7 9")
        self.assertEqual(self.description("counts"), "")

    def test_a_result_is_said_politely_once_typing_pauses(self):
        self.type_slowly_then_pause("counts", "30 25 15\n20 30 20\n25 20 15")
        said = self.spoken()
        self.assertEqual([s[0] for s in said], ["counts-summary"], said)
        self.assertRegex(
            said[0][1],
            r"^χ²\(4, N = 200\) = [\d.]+, p = \.\d+\. "
            r"(Not significant|Significant) at α = 0.05",
        )
        self.type_slowly_then_pause("value", "7.5")
        self.assertEqual([s[0] for s in self.spoken()], ["exact-summary"])
        self.assertRegex(
            self.spoken()[0][1],
            r"^p = 0\.\d+\. Significant at α = 0.05.*" r"χ²\(1\) = 7\.50, p = \.\d+$",
        )

    def test_an_alert_comes_after_a_pause_and_once_per_reason(self):
        self.type_slowly_then_pause("counts", "12 5\n7 x")
        self.assertEqual(
            [s[:2] for s in self.spoken()],
            [["counts-alert", 'No test: row 2, cell 2: "x" is not a number.']],
        )
        # The same reason again, after a valid table: not said twice.
        self.type_slowly_then_pause("counts", "12 5\n7 9")
        self.type_slowly_then_pause("counts", "12 5\n7 x")
        self.assertNotIn("counts-alert", [s[0] for s in self.spoken()])


class ScreenReadersAtPhoneWidth(ScreenReaders):
    WIDTH = PHONE
    SCHEME = "dark"


class Formats(CountsTest):
    WIDTH = DESKTOP

    def held(self):
        return [self.data_value(o) for o in ["test-statistic", "test-df", "test-p"]]

    def test_bracket_lists_and_labels_with_spaces(self):
        self.enter("30 25 15\n20 30 20\n25 20 15")
        plain = self.held()
        for text in [
            "[[30,25,15],[20,30,20],[25,20,15]]",
            "[[30, 25, 15], [20, 30, 20], [25, 20, 15]]",
            "New York 30 25 15\nLos Angeles 20 30 20\nSt. Louis 25 20 15",
            "New York\t30\t25\t15\nLos Angeles\t20\t30\t20\nSt. Louis\t25\t20\t15",
        ]:
            self.enter(text)
            self.assertEqual(self.held(), plain, text)
        self.assertEqual(self.steps()[0], ["New York", "Los Angeles", "St. Louis"])

    def test_shares_as_fractions_and_percentages(self):
        self.enter("315 108 101 32", "goodness-of-fit", "9:3:3:1")
        ratio = self.held()
        for shares in ["9/16 3/16 3/16 1/16", "56.25% 18.75% 18.75% 6.25%"]:
            self.enter("315 108 101 32", "goodness-of-fit", shares)
            self.assertEqual(self.held(), ratio, shares)

    def test_the_reason_names_the_stray_separator(self):
        self.enter("12 5\n7,9\n3 4")
        self.assertIn(
            "the comma in line 2 makes commas separate the cells of every line",
            self.text("counts-reason"),
        )


class FormatsAtPhoneWidth(Formats):
    WIDTH = PHONE
    SCHEME = "dark"


class MachineOutputs(PageTest):
    WIDTH = DESKTOP

    def assert_seventeen_digits(self, element_id, want, case):
        held = self.data_value(element_id)
        mantissa, exponent = re.fullmatch(r"(\d\.\d{16})e(-\d+)", held).groups()
        want_mantissa, want_exponent = re.fullmatch(r"(\d\.\d+)e(-\d+)", want).groups()
        self.assertEqual(exponent, want_exponent, case)
        # ln p is a double: its last place, some |ln p|·1.1e-16, bounds the digits.
        self.assertAlmostEqual(
            float(mantissa) / float(want_mantissa), 1, delta=1e-12, msg=f"{case}: {held}"
        )

    def test_a_p_below_the_doubles_carries_17_digits_in_every_panel(self):
        # mpmath: Q(0.5, 850) and P(1000, 0.5).
        self.paste(value="1700", df="1")
        self.assert_seventeen_digits("exact", "1.3682041087617415373e-371", "upper tail")
        self.assertEqual(self.text("exact"), "1.36820e-371")
        self.paste(value="1", df="2000")
        self.assert_seventeen_digits("exact-lower", "1.4074398951484498603e-2869", "lower tail")
        self.assertEqual(self.text("exact-lower"), "1.40744e-2869")
        self.paste(counts="1000 0\n0 1000")
        self.assertRegex(self.data_value("test-p"), r"^\d\.\d{16}e-\d+$")


class TotalsAndShares(CountsTest):
    WIDTH = DESKTOP
    # 10 20 / 30 40 with its totals: X² = 50/63 (exact fractions) either
    # way, p = 0.372998 at 1 d.f. and 0.939297 at 4 (mpmath).
    WITH_TOTALS = "10\t20\t30\n30\t40\t70\n40\t60\t100"

    def test_totals_wait_for_the_users_choice(self):
        for choice, apa in [
            ("leave-out-totals", "χ²(1, N = 100) = 0.79, p = .373"),
            ("keep-totals", "χ²(4, N = 400) = 0.79, p = .939"),
        ]:
            open_page(self.driver)  # the choice stands while the table keeps its totals
            self.enter(self.WITH_TOTALS)
            self.assertEqual(
                self.text("totals-text"),
                "The last row and the last column add up the others: totals, " "not counts.",
            )
            self.assertTrue(self.field("totals-question").is_displayed())
            self.assertEqual([self.text(o) for o in self.OUTPUTS], ["—"] * 5, choice)
            self.assertIsNone(self.data_value("test-p"))
            self.assertEqual(
                self.text("test-verdict"),
                "No test yet: leave the totals out, or test them as counts.",
            )
            self.field(choice).click()
            self.assertEqual(self.text("test-apa"), apa, choice)
            self.assertFalse(self.field("totals-question").is_displayed(), choice)
        # Only the last row: the steps keep the labels of the rows tested.
        open_page(self.driver)
        self.enter("\ta\tb\nx\t1\t2\ny\t3\t4\ntotal\t4\t6")
        self.assertEqual(
            self.text("totals-text"), "The last row adds up the rows above it: totals, not counts."
        )
        self.field("leave-out-totals").click()
        self.assertEqual(self.steps()[0], ["a", "b", "x", "y"])
        # Rounded counts still add up within their rounding; a table without
        # totals asks nothing.
        self.enter("1.2 2.3 3.4\n4.1 5.2 9.4\n5.3 7.5 12.8")
        self.assertTrue(self.field("totals-question").is_displayed())
        self.enter(spreadsheet(SMALL))
        self.assertFalse(self.field("totals-question").is_displayed())
        self.assertNotEqual(self.text("test-p"), "—")

    def test_counts_not_whole_are_tested_only_once_confirmed(self):
        for text in ["56.25 18.75\n18.75 6.25", "0.5 0.25\n0.125 0.125"]:
            self.enter(text)
            self.assertTrue(self.field("not-whole-question").is_displayed(), text)
            self.assertIn(
                "X² needs counts, not percentages or proportions",
                self.text("not-whole-question"),
                text,
            )
            self.assertEqual(self.text("test-statistic"), "—", text)
            self.assertEqual(
                self.text("test-verdict"), "No test yet: confirm that the numbers are counts."
            )
            self.field("counts-not-whole").click()
            self.assertNotEqual(self.text("test-statistic"), "—", text)
            self.assertIsNotNone(self.data_value("test-p"), text)
            self.field("counts-not-whole").click()
        self.enter("12 5\n7 9")
        self.assertFalse(self.field("not-whole-question").is_displayed())


class TotalsAndSharesAtPhoneWidth(TotalsAndShares):
    WIDTH = PHONE
    SCHEME = "dark"


def summary(durations):
    ninety_fifth = statistics.quantiles(durations, n=20)[-1]
    return (
        f"median {statistics.median(durations):.2f} ms, 95th percentile "
        f"{ninety_fifth:.2f} ms, max {max(durations):.2f} ms"
    )


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--native", required=True)
    parser.add_argument("--table", required=True)
    parser.add_argument("--screenshot")
    parser.add_argument("--power-screenshot")
    parser.add_argument("--counts-screenshot")
    ARGS, rest = parser.parse_known_args()
    result = unittest.main(argv=[sys.argv[0], *rest], exit=False, verbosity=2).result
    failed = len(result.failures) + len(result.errors)
    print(f"browser: {result.testsRun - failed} passed, {failed} failed")
    sys.exit(1 if failed or not result.testsRun else 0)


if __name__ == "__main__":
    main()
